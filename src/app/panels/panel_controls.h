// The widgets each panel works with: a panel gets its own and no other.
#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kes::editor {

// The level's settings.
struct SettingsControls {
    QLineEdit* title;
    QLineEdit* author;
    QLineEdit* versionMajor;
    QLineEdit* versionMinor;
    QLineEdit* startPosition;
    QLineEdit* backgroundColor;
    QLineEdit* framesLR;
};

// Layers: the list and the form.
struct LayerControls {
    QListWidget* layerList;
    QPushButton* addLayer;
    QPushButton* updateLayer;
    QPushButton* moveLayerUp;
    QPushButton* moveLayerDown;
    QPushButton* relink;
    QPushButton* removeLayer;
    QLineEdit* objFile;
    QPushButton* browseObj;
    QLineEdit* bmpFile;
    QPushButton* browseBmp;
    QCheckBox* draw;
    QCheckBox* collision;
    QComboBox* layerKind;
    QLineEdit* speed;
    QLineEdit* framesTillReset;
    QLineEdit* vibration;
    QLineEdit* triggerArea;
};

// Targets: the list and the form.
struct TargetControls {
    QListWidget* targetList;
    QPushButton* addTarget;
    QPushButton* updateTarget;
    QPushButton* moveTargetUp;
    QPushButton* moveTargetDown;
    QPushButton* removeTarget;
    QLineEdit* position;
    QComboBox* targetKind;
};

} // namespace kes::editor
