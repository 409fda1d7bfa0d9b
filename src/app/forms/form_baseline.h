// What a form showed when it last agreed with its table: the rows it was
// filled from or applied to (none for an entry of its own), the form's
// values then, and which fields showed "(several values)" because the rows
// differ there. Each field that differs from those values now is one the
// designer changed.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kes::editor {

// A set of a form's fields, by their place in its field list.
using FieldMask = std::uint32_t;
inline constexpr FieldMask fieldBit(std::size_t field) { return FieldMask(1) << field; }

template <typename Form>
class FormBaseline {
public:
    void set(std::vector<int> rows, const Form& form, FieldMask mixed = 0)
    {
        rows_ = std::move(rows);
        form_ = form;
        mixed_ = mixed;
    }
    const std::vector<int>& rows() const { return rows_; }
    // The one row shown; -1 for none or several.
    int row() const { return rows_.size() == 1 ? rows_.front() : -1; }
    const Form& form() const { return form_; }
    FieldMask mixed() const { return mixed_; }
    // The rows moved (or went); the form's values stay.
    void setRows(std::vector<int> rows) { rows_ = std::move(rows); }
private:
    std::vector<int> rows_;
    Form form_{};
    FieldMask mixed_ = 0;
};

// Calls f(index, pointer to member) for each field of `fields`.
template <typename Fields, typename F>
void forEachField(const Fields& fields, F f)
{
    std::apply([&](auto... field) {
        std::size_t index = 0;
        (f(index++, field), ...);
    }, fields);
}

// What a field shows for "(several values)": -1 for a list's row (none
// chosen), else empty.
template <typename T>
T severalValues()
{
    if constexpr (std::is_same_v<T, int>)
        return -1;
    else
        return T{};
}

// The fields the designer changed: those shown as several values that no
// longer are, and the others whose value differs from what was shown.
template <typename Form, typename Fields>
FieldMask changedFields(const Form& shown, FieldMask shownMixed, const Form& now, FieldMask mixedNow,
                        const Fields& fields)
{
    FieldMask changed = 0;
    forEachField(fields, [&](std::size_t i, auto field) {
        const bool differs = (shownMixed & fieldBit(i)) ? !(mixedNow & fieldBit(i)) : !(now.*field == shown.*field);
        if (differs)
            changed |= fieldBit(i);
    });
    return changed;
}

// `now` with the fields of `changed` as `typed` has them.
template <typename Form, typename Fields>
Form keepTypedFields(const Form& typed, FieldMask changed, Form now, const Fields& fields)
{
    forEachField(fields, [&](std::size_t i, auto field) {
        if (changed & fieldBit(i))
            now.*field = typed.*field;
    });
    return now;
}

// The form that shows several rows' forms at once: each field they agree on,
// and severalValues where they differ (`mixed` says which).
template <typename Form, typename Fields>
Form mergedForm(const std::vector<Form>& forms, FieldMask& mixed, const Fields& fields)
{
    mixed = 0;
    Form merged = forms.empty() ? Form{} : forms.front();
    forEachField(fields, [&](std::size_t i, auto field) {
        for (const Form& form : forms)
            if (!(form.*field == merged.*field)) {
                mixed |= fieldBit(i);
                merged.*field = severalValues<std::remove_reference_t<decltype(merged.*field)>>();
                break;
            }
    });
    return merged;
}

} // namespace kes::editor
