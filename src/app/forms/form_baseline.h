// What a form showed when it last agreed with its table: the row it was
// filled from or applied to (-1 for none) and the form's values then. The
// form holds unapplied edits while it differs from those values; each field
// that differs is one the designer changed.
#pragma once

#include <tuple>

namespace kes::editor {

template <typename Form>
class FormBaseline {
public:
    void set(int row, const Form& form)
    {
        row_ = row;
        form_ = form;
    }
    int row() const { return row_; }
    const Form& form() const { return form_; }
    // The row moved (or went: -1); the form's values stay.
    void setRow(int row) { row_ = row; }
    bool differs(const Form& current) const { return !(current == form_); }
private:
    int row_ = -1;
    Form form_{};
};

// `now` with each field of `fields` (pointers to members) that the designer
// changed (`typed` differs from `shown` there) as typed.
template <typename Form, typename... Fields>
Form keepTypedFields(const Form& shown, const Form& typed, Form now, const std::tuple<Fields...>& fields)
{
    std::apply([&](auto... field) { ((typed.*field != shown.*field ? (now.*field = typed.*field, 0) : 0), ...); },
               fields);
    return now;
}

} // namespace kes::editor
