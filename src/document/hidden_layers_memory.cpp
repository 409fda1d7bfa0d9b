/*
 * Saves and restores which layer rows were hidden, keeping one QSettings list per project. Each
 * entry is a map holding the row and the mesh path that row had when it was saved. Restoring takes
 * the saved row when its mesh still matches. Otherwise it takes the first row with that mesh not
 * already claimed, and it drops entries whose mesh no row has. The result is sorted.
 */
#include "document/hidden_layers_memory.h"

#include <algorithm>

#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace kes::editor {
namespace {

const QString kRow = QStringLiteral("row");
const QString kMesh = QStringLiteral("mesh");

// One key per project: its absolute path, escaped so that no separator
// makes it a group of its own.
QString keyFor(const std::string& projectPath)
{
    // The absolute path lets a relative and an absolute spelling of the same project share one
    // key. Percent-encoding turns its '/' into %2F, so QSettings does not split it into nested
    // groups.
    const QString absolute = QFileInfo(QString::fromStdString(projectPath)).absoluteFilePath();
    return QStringLiteral("hiddenLayers/") + QString::fromLatin1(QUrl::toPercentEncoding(absolute));
}

} // namespace

void rememberHiddenLayers(const std::string& projectPath, const LayerTable& layers, const std::vector<int>& hidden)
{
    if (projectPath.empty())
        return;
    QSettings settings;
    QVariantList kept;
    // Rows outside the table are dropped without notice.
    for (int row : hidden)
        if (row >= 0 && row < layers.count())
            kept.push_back(QVariantMap{{kRow, row}, {kMesh, QString::fromStdString(layers.at(row).objPath)}});
    // An empty list removes the key instead of storing an empty value.
    if (kept.isEmpty())
        settings.remove(keyFor(projectPath));
    else
        settings.setValue(keyFor(projectPath), kept);
}

std::vector<int> rememberedHiddenLayers(const std::string& projectPath, const LayerTable& layers)
{
    std::vector<int> rows;
    if (projectPath.empty())
        return rows;
    const QVariantList kept = QSettings().value(keyFor(projectPath)).toList();
    // A row can be claimed only once, so two saved entries with the same mesh restore to two
    // different rows.
    const auto add = [&rows](int row) {
        if (std::find(rows.begin(), rows.end(), row) != rows.end())
            return false;
        rows.push_back(row);
        return true;
    };
    for (const QVariant& item : kept) {
        const QVariantMap layer = item.toMap();
        // An entry without a row reads as -1, fails the range test and is found by its mesh alone.
        const int row = layer.value(kRow, -1).toInt();
        const std::string mesh = layer.value(kMesh).toString().toStdString();
        // Saved {row 2, a.obj} with layers now [a.obj, b.obj, c.obj]: row 2 holds c.obj, so the
        // search below picks row 0.
        if (row >= 0 && row < layers.count() && layers.at(row).objPath == mesh && add(row))
            continue;
        // Moved since: the first row of that mesh not hidden yet.
        for (int other = 0; other < layers.count(); ++other)
            if (layers.at(other).objPath == mesh && add(other))
                break;
    }
    // Matching by mesh can claim rows out of order, so the rows are sorted before being returned.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace kes::editor
