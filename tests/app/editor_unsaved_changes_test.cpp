// The editor never loses a designer's work: the modified state in the title,
// the question before Quit, Escape, the close box or Open discard a modified
// level, saving to the level's own file, undo and redo of every change,
// recovery copies offered after a crash, and the recent projects. Driven
// through the real widgets with scripted platform services.
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

#include "dialog_under_test.h"
#include "app/actions/project_actions.h"
#include "document/recovery_keeper.h"
#include "editor_driver.h"
#include "fake_platform_services.h"
#include "model/project_file.h"
#include "support/temp_dir.h"

using namespace kes;
using namespace kes::editor;
using namespace kes::editor_test;

namespace {

// Window title for a level with no file and no unsaved changes; the tests expect "* - " in front
// once modified, "name.kgp - " once saved, and "name.kgp* - " when a saved level is changed again.
const QString kCaption = "Kestrin Level Generator";

// Builds a small project with one layer whose obj path is the title plus ".obj", so "Other" gives
// a layer "Other.obj"; the same call serves to write a file and to give the value a later load
// must equal.
LevelProject projectTitled(const std::string& title)
{
    LevelProject project;
    project.settings.title = title;
    LayerEntry layer;
    layer.objPath = title + ".obj";
    project.layers.append(layer);
    return project;
}

// A failed load returns a default-constructed project, so a later equality or field check fails
// instead of reading a half-filled one.
LevelProject loadedFrom(const std::string& path)
{
    LevelProject project;
    const Status status = loadProject(path, project);
    return status ? project : LevelProject{};
}

// Sends the keys to whichever widget has focus, so shortcuts take the same path as real typing;
// the dialog must be shown and active first, as init and showAndActivate arrange.
void pressKeys(const QKeySequence& keys)
{
    QTest::keySequence(QApplication::focusWidget(), keys);
}

// Ends the dialog in one of the four ways a user has.
void endDialog(MainDialog& dialog, const QString& how)
{
    // Only the four strings used by endingAsksWhileModified_data do anything; any other text
    // leaves the dialog untouched.
    if (how == "Quit")
        click(dialog, kQuit);
    else if (how == "Escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == "close box")
        dialog.close();
    else if (how == "Ctrl+Q")
        pressKeys(QKeySequence("Ctrl+Q"));
}

// The obj text stays in the form after the click, which the undo test relies on when it compares
// the form before and after undo.
void addStaticLayer(MainDialog& dialog, const QString& obj)
{
    typeInto(dialog, kObjFile, obj);
    click(dialog, kAddLayer);
}

void addTarget(MainDialog& dialog, const QString& position, int kind)
{
    typeTargetForm(dialog, position, kind);
    click(dialog, kAddTarget);
}

} // namespace

// Each test gets a fresh shown dialog with scripted services and an empty temporary folder from
// init, released again in cleanup; tests about crashes and restarts build further MainDialog
// objects with their own FakePlatformServices so they can destroy one and start another.
class EditorUnsavedChangesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogUnderTest> dialogUnderTest;
    // Temporary folder whose file(name) gives the paths the tests save to and open from.
    std::unique_ptr<kes::test::TempDir> folder;

private slots:
    // The dialog must be visible and active, or QApplication::focusWidget() would not lie in it
    // and pressKeys and Escape would reach nothing.
    void init()
    {
        dialogUnderTest = std::make_unique<DialogUnderTest>();
        folder = std::make_unique<kes::test::TempDir>();
        QVERIFY(showAndActivate(dialogUnderTest->dialog));
    }
    // The dialog is released before the folder, and both are recreated by the next init, so no
    // test sees another's edits, files or undo steps.
    void cleanup()
    {
        dialogUnderTest.reset();
        folder.reset();
    }

    // Each _data slot supplies rows that QtTest runs through the slot of the same name without the
    // suffix.
    void endingAsksWhileModified_data();
    void endingAsksWhileModified();
    void savingAtTheQuestionCanBeCancelled();
    void openAsksWhileModified_data();
    void openAsksWhileModified();
    void titleFollowsSaveLoadEditAndUndo();
    void ctrlSSavesToTheLevelsFileWithoutAsking();
    void undoAndRedoRestoreEachKindOfChange_data();
    void undoAndRedoRestoreEachKindOfChange();
    void aSettingIsOneUndoStepPerEditedField();
    void recoveryCopyIsOfferedAfterACrash();
    void recoveryCopyOfANewLevelAndItsDiscarding();
    void recoveryCopyGoesWithACleanExitOrASave();
    void aRecoveryCopyInUseIsNotOffered();
    void recentProjectsKeepTheLastEight();
    void aMissingRecentProjectIsDroppedWithANote();
    void newStartsAnEmptyLevelWithoutAFile();
};

// Four ways of ending times three answers gives twelve rows; only Cancel keeps the dialog open.
void EditorUnsavedChangesTest::endingAsksWhileModified_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ends");
    for (const char* how : {"Quit", "Escape", "close box", "Ctrl+Q"}) {
        QTest::addRow("%s, Save", how) << QString(how) << Answer::Save << true;
        QTest::addRow("%s, Discard", how) << QString(how) << Answer::Discard << true;
        QTest::addRow("%s, Cancel", how) << QString(how) << Answer::Cancel << false;
    }
}

void EditorUnsavedChangesTest::endingAsksWhileModified()
{
    QFETCH(QString, how);
    QFETCH(Answer, answer);
    QFETCH(bool, ends);
    // services is the scripted platform side: answers and fileAnswers are queued replies, and
    // questions, fileRequests and messages record what the dialog asked or showed.
    auto& [services, dialog] = *dialogUnderTest;
    const std::string path = folder->file("mine.kgp");
    typeInto(dialog, kTitle, "Mine", false);
    addStaticLayer(dialog, "rock.obj");
    // Focus moves to the Quit button, so every keyboard ending starts from the same widget and not
    // from an edit field.
    dialog.control(kQuit)->setFocus();
    const LevelProject edited = dialog.document().project();
    QVERIFY(dialog.document().isModified());

    // Counts finished() emissions: one when the dialog really ends, none when Cancel keeps it
    // open.
    QSignalSpy finished(&dialog, &QDialog::finished);
    // The question takes the queued answer; the file answer is used only by Save, because a new
    // level has no file yet and must be asked for a name.
    services.answers = {answer};
    services.fileAnswers = {path};
    endDialog(dialog, how);

    // Whatever the way of ending, exactly one question is asked, with the same caption, text,
    // three answers and Save as default.
    QCOMPARE(services.questions.size(), std::size_t(1));
    const RecordedQuestion& question = services.questions[0];
    QCOMPARE(question.caption, std::string("Unsaved Changes"));
    QCOMPARE(question.text, std::string("Save changes to the level before closing?"));
    QVERIFY(question.answers == (std::vector<Answer>{Answer::Save, Answer::Discard, Answer::Cancel}));
    QVERIFY(question.defaultAnswer == Answer::Save);
    QCOMPARE(finished.count(), ends ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !ends);
    // Save asked for a name (a new level has no file) and wrote the level.
    QCOMPARE(QFileInfo::exists(QString::fromStdString(path)), answer == Answer::Save);
    if (answer == Answer::Save)
        QVERIFY(loadedFrom(path) == edited);
    // Cancel left everything as it was.
    QVERIFY(dialog.document().project() == edited);
    // Only Save clears the modified state; Discard ends the dialog but leaves the document as it
    // was.
    QCOMPARE(dialog.document().isModified(), answer != Answer::Save);
}

void EditorUnsavedChangesTest::savingAtTheQuestionCanBeCancelled()
{
    auto& [services, dialog] = *dialogUnderTest;
    typeInto(dialog, kAuthor, "Me");
    // No file answer is queued, so the save file dialog comes back empty, which counts as
    // cancelled and abandons the quit as well.
    services.answers = {Answer::Save};
    click(dialog, kQuit); // the file dialog gets no answer: cancelled
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(services.fileRequests[0].save);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.document().isModified());

    // A level with a file is saved to it without a file dialog.
    const std::string path = folder->file("known.kgp");
    services.fileAnswers = {path};
    // Save... asks for a name (the second file request) and gives the level a file, so the next
    // save at the question needs no dialog.
    click(dialog, kSave);
    typeInto(dialog, kAuthor, "Me again");
    services.answers = {Answer::Save};
    click(dialog, kQuit);
    // Still two requests: the save at the question went straight to known.kgp, and the dialog
    // closed.
    QCOMPARE(services.fileRequests.size(), std::size_t(2));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(loadedFrom(path).settings.author, std::string("Me again"));
}

void EditorUnsavedChangesTest::openAsksWhileModified_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Save") << Answer::Save;
    QTest::newRow("Discard") << Answer::Discard;
    QTest::newRow("Cancel") << Answer::Cancel;
}

void EditorUnsavedChangesTest::openAsksWhileModified()
{
    QFETCH(Answer, answer);
    auto& [services, dialog] = *dialogUnderTest;
    const std::string mine = folder->file("mine.kgp");
    const std::string other = folder->file("other.kgp");
    // The other project is written to disk first so Open has a real file to load.
    QVERIFY(saveProject(projectTitled("Other"), other).ok());

    // Unmodified, "Open..." opens at once.
    services.fileAnswers = {mine};
    // Saving first gives the level a file, so answering Save at the question writes mine.kgp
    // without a file dialog.
    click(dialog, kSave);
    QVERIFY(!dialog.document().isModified());
    typeInto(dialog, kTitle, "Mine");
    addTarget(dialog, "1,2,3", 0);
    const LevelProject edited = dialog.document().project();

    services.answers = {answer};
    services.fileAnswers = {other};
    click(dialog, kOpen);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.questions[0].text, std::string("Save changes to the level before opening another project?"));
    QCOMPARE(services.questions[0].caption, std::string("Unsaved Changes"));
    if (answer == Answer::Cancel) {
        // On Cancel the open file dialog never comes, so the one request is the earlier Save...,
        // and the level, its path and its modified state are unchanged.
        QCOMPARE(services.fileRequests.size(), std::size_t(1)); // only the first save's
        QVERIFY(dialog.document().project() == edited);
        QVERIFY(dialog.document().isModified());
        QCOMPARE(dialog.document().path(), mine);
        return;
    }
    // Saved to its own file without a file dialog, or discarded; then opened.
    QCOMPARE(services.fileRequests.size(), std::size_t(2));
    // The second request is the open dialog, not a save one; with Save the level went to its own
    // file without asking.
    QVERIFY(!services.fileRequests[1].save);
    // mine.kgp holds "Mine" only if saved at the question; after Discard it still holds the
    // default "Level" written by the first save.
    QCOMPARE(loadedFrom(mine).settings.title, std::string(answer == Answer::Save ? "Mine" : "Level"));
    QCOMPARE(textOf(dialog, kTitle), QString("Other"));
    QCOMPARE(dialog.document().path(), other);
    QVERIFY(!dialog.document().isModified());
    // The opened project starts with an empty undo stack: the old level's history does not carry
    // over.
    QCOMPARE(dialog.document().undoStack().count(), 0);

    // Unmodified again: the next Open asks nothing.
    services.fileAnswers = {mine};
    click(dialog, kOpen);
    // Still one question: the freshly opened level is unmodified, so the second Open goes straight
    // to its file dialog.
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(dialog.document().path(), mine);
}

void EditorUnsavedChangesTest::titleFollowsSaveLoadEditAndUndo()
{
    auto& [services, dialog] = *dialogUnderTest;
    QCOMPARE(dialog.windowTitle(), kCaption);
    typeInto(dialog, kTitle, "Dunes");
    QCOMPARE(dialog.windowTitle(), "* - " + kCaption);
    // Undoing the only step returns to the undo stack's clean index, so the "*" goes even though
    // the level was never saved.
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    QCOMPARE(dialog.windowTitle(), kCaption);
    pressKeys(QKeySequence("Ctrl+Y"));
    QCOMPARE(dialog.windowTitle(), "* - " + kCaption);

    services.fileAnswers = {folder->file("dunes.kgp")};
    click(dialog, kSave);
    // The saved file's name comes before the caption, and the save point becomes the clean state.
    QCOMPARE(dialog.windowTitle(), "dunes.kgp - " + kCaption);
    addStaticLayer(dialog, "dune.obj");
    QCOMPARE(dialog.windowTitle(), "dunes.kgp* - " + kCaption);
    // Undoing back to the saved level makes it unmodified again.
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(dialog.document().layers().count(), 0);
    QCOMPARE(dialog.windowTitle(), "dunes.kgp - " + kCaption);
    // Undo beyond the save: modified again.
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    QCOMPARE(dialog.windowTitle(), "dunes.kgp* - " + kCaption);

    const std::string other = folder->file("other.kgp");
    QVERIFY(saveProject(projectTitled("Other"), other).ok());
    services.answers = {Answer::Discard};
    services.fileAnswers = {other};
    click(dialog, kOpen);
    QCOMPARE(dialog.windowTitle(), "other.kgp - " + kCaption);
    QVERIFY(!dialog.document().isModified());
}

void EditorUnsavedChangesTest::ctrlSSavesToTheLevelsFileWithoutAsking()
{
    auto& [services, dialog] = *dialogUnderTest;
    const std::string path = folder->file("keys.kgp");
    typeInto(dialog, kTitle, "Keys");
    // A new level: Ctrl+S is "Save...", with its box.
    services.fileAnswers = {path};
    // The level has no file yet, so Ctrl+S behaves as Save...: a save file request and the
    // "Project saved." message.
    pressKeys(QKeySequence("Ctrl+S"));
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QVERIFY(services.fileRequests[0].save);
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].text, std::string("Project saved."));
    QVERIFY(!dialog.document().isModified());

    // With a file: saved there, no file dialog, no box.
    typeInto(dialog, kAuthor, "Typist");
    // Now the level has a file: Ctrl+S writes it with no new file request and no new message, as
    // the unchanged counts show.
    pressKeys(QKeySequence("Ctrl+S"));
    QCOMPARE(services.fileRequests.size(), std::size_t(1));
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(loadedFrom(path).settings.author, std::string("Typist"));
    QVERIFY(!dialog.document().isModified());

    // "Save..." still asks for a name and shows its box.
    services.fileAnswers = {folder->file("copy.kgp")};
    // Save... asks for a name and shows its message even when a file exists, and the level then
    // belongs to the new path.
    click(dialog, kSave);
    QCOMPARE(services.fileRequests.size(), std::size_t(2));
    QCOMPARE(services.messages.size(), std::size_t(2));
    QCOMPARE(dialog.document().path(), folder->file("copy.kgp"));

    // Ctrl+O is "Open..."; unmodified, it goes straight to the file dialog.
    pressKeys(QKeySequence("Ctrl+O"));
    QCOMPARE(services.fileRequests.size(), std::size_t(3));
    QVERIFY(!services.fileRequests[2].save);
    QVERIFY(services.questions.empty());
}

void EditorUnsavedChangesTest::undoAndRedoRestoreEachKindOfChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QKeySequence>("redoKeys");
    // Rows 0, 1 and 2 remove the first, middle and last of three entries; the redo keys alternate
    // between Ctrl+Shift+Z and Ctrl+Y so both bindings are used.
    QTest::newRow("add layer") << "add layer" << QKeySequence("Ctrl+Shift+Z");
    QTest::newRow("remove first layer") << "remove layer 0" << QKeySequence("Ctrl+Y");
    QTest::newRow("remove middle layer") << "remove layer 1" << QKeySequence("Ctrl+Shift+Z");
    QTest::newRow("remove last layer") << "remove layer 2" << QKeySequence("Ctrl+Y");
    QTest::newRow("add target") << "add target" << QKeySequence("Ctrl+Y");
    QTest::newRow("remove middle target") << "remove target 1" << QKeySequence("Ctrl+Shift+Z");
    QTest::newRow("setting text") << "setting" << QKeySequence("Ctrl+Y");
}

void EditorUnsavedChangesTest::undoAndRedoRestoreEachKindOfChange()
{
    QFETCH(QString, change);
    QFETCH(QKeySequence, redoKeys);
    auto& [services, dialog] = *dialogUnderTest;
    // Three layers and three targets give each removal row a first, middle and last entry.
    for (const char* obj : {"a.obj", "b.obj", "c.obj"})
        addStaticLayer(dialog, obj);
    for (const char* position : {"1,1,1", "2,2,2", "3,3,3"})
        addTarget(dialog, position, 1);
    const LevelProject before = dialog.document().project();

    if (change == "add layer") {
        addStaticLayer(dialog, "d.obj");
    } else if (change.startsWith("remove layer")) {
        // The row is the change name's last digit, so "remove layer 1" selects row 1.
        clickRow(dialog, kLayerList, change.back().digitValue());
        click(dialog, kRemoveLayer);
    } else if (change == "add target") {
        addTarget(dialog, "4,5,6", 0);
    } else if (change.startsWith("remove target")) {
        clickRow(dialog, kTargetList, change.back().digitValue());
        click(dialog, kRemoveTarget);
    } else {
        // Every other row name falls through to a settings edit of the background colour.
        typeInto(dialog, kBackgroundColor, "0.5,0.5,0.5");
    }
    const LevelProject after = dialog.document().project();
    // Guards against a change that did nothing, which would make the undo checks pass vacuously.
    QVERIFY(!(after == before));
    // The form texts are kept to show later that undo and redo leave the entry forms alone.
    const QString formBefore = textOf(dialog, kObjFile) + textOf(dialog, kPosition);

    // Two rounds show undo and redo can be repeated; after each step the lists are checked against
    // the document as well as the project itself.
    for (int round = 0; round < 2; ++round) {
        pressKeys(QKeySequence("Ctrl+Z"));
        QVERIFY(dialog.document().project() == before);
        QCOMPARE(listsMismatch(dialog), QString());
        pressKeys(redoKeys);
        QVERIFY(dialog.document().project() == after);
        QCOMPARE(listsMismatch(dialog), QString());
    }
    // Undo changes the level only, never the forms.
    QCOMPARE(textOf(dialog, kObjFile) + textOf(dialog, kPosition), formBefore);
    QVERIFY(services.messages.empty());
}

void EditorUnsavedChangesTest::aSettingIsOneUndoStepPerEditedField()
{
    auto& [services, dialog] = *dialogUnderTest;
    const QUndoStack& stack = dialog.document().undoStack();
    // Six keys: one step, made when the field is left.
    typeInto(dialog, kTitle, "Canyon");
    QVERIFY(dialog.document().inTransaction());
    // Leaving the title closes its transaction as one step; the author edit is still open, so the
    // count is one.
    typeInto(dialog, kAuthor, "Ada");
    QCOMPARE(stack.count(), 1);
    // Back in the title after leaving it: a new step.
    typeInto(dialog, kTitle, "Canyon Run");
    // Leaving the author adds its step; the new title edit is open and not yet counted, so two.
    QCOMPARE(stack.count(), 2);
    // Ctrl+Z in a settings edit undoes the level's last step (the whole
    // edit), not the edit's last key.
    QCOMPARE(QApplication::focusWidget(), dialog.control(kTitle));
    // The open title edit is undone whole, back to "Canyon"; the next undo takes the author back
    // to its default "You" and the third restores the title "Level".
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(textOf(dialog, kTitle), QString("Canyon"));
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(textOf(dialog, kAuthor), QString("You"));
    QCOMPARE(textOf(dialog, kTitle), QString("Canyon"));
    pressKeys(QKeySequence("Ctrl+Z"));
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    // All steps are undone, so the level is back at its clean state.
    QVERIFY(!dialog.document().isModified());
    // Typing a text back to what it was leaves no step.
    typeInto(dialog, kVersionMinor, "05");
    // The field ends with its starting text, so leaving it adds no step and the stack index stays
    // zero.
    typeInto(dialog, kVersionMinor, "0", false);
    QCOMPARE(stack.index(), 0);
    QVERIFY(!dialog.document().isModified());
}

void EditorUnsavedChangesTest::recoveryCopyIsOfferedAfterACrash()
{
    const std::string path = folder->file("canyon.kgp");
    QVERIFY(saveProject(projectTitled("Canyon"), path).ok());
    LevelProject edited;
    {
        FakePlatformServices services;
        // A block-scoped dialog opened on the file with its own services; leaving the block
        // destroys it without Quit, as a crash would.
        MainDialog first(services, path);
        // A short delay lets QTRY_VERIFY see the recovery copy without a long wait.
        first.recovery().setDelay(10);
        typeInto(first, kTitle, "Canyon, changed");
        addStaticLayer(first, "bridge.obj");
        // Polls with the event loop running until the keeper has written a copy and reports its
        // path.
        QTRY_VERIFY(!first.recovery().copyPath().empty());
        QVERIFY(QFileInfo::exists(QString::fromStdString(first.recovery().copyPath())));
        edited = first.document().project();
        // The copy holds the whole edited project, not only the last change.
        QVERIFY(loadedFrom(first.recovery().copyPath()) == edited);
        // Destroyed without a clean exit, as by a crash.
    }
    FakePlatformServices services;
    services.answers = {Answer::Restore};
    // The question is asked while the dialog is being built, so it is already recorded when the
    // constructor returns.
    MainDialog next(services, path);
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(services.questions[0].caption, std::string("Restore Unsaved Changes"));
    const std::string text = services.questions[0].text;
    // Only the start and the end of the text are fixed; the part in between is not checked.
    QVERIFY2(text.starts_with("Restore unsaved changes to canyon.kgp from ") && text.ends_with("?"), text.c_str());
    QVERIFY(services.questions[0].answers == (std::vector<Answer>{Answer::Restore, Answer::Discard}));
    QVERIFY(next.document().project() == edited);
    QCOMPARE(listsMismatch(next), QString());
    // A restored level counts as modified and keeps the original path, while the file on disk
    // still holds the old project.
    QVERIFY(next.document().isModified());
    QCOMPARE(next.document().path(), path);
    QCOMPARE(next.windowTitle(), "canyon.kgp* - " + kCaption);
    QVERIFY(loadedFrom(path) == projectTitled("Canyon")); // the file itself is untouched

    // Saving it (Ctrl+S: to its own file) ends the recovery copy.
    const std::string copy = next.recovery().copyPath();
    QVERIFY(QFileInfo::exists(QString::fromStdString(copy)));
    // This dialog was never shown, so it must be shown and active before pressKeys can reach it.
    QVERIFY(showAndActivate(next));
    pressKeys(QKeySequence("Ctrl+S"));
    // The level has its own file, so Ctrl+S saves there with no file request, and the recovery
    // copy is removed.
    QVERIFY(services.fileRequests.empty());
    QVERIFY(loadedFrom(path) == edited);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(copy)));
    QVERIFY(!next.document().isModified());
}

void EditorUnsavedChangesTest::recoveryCopyOfANewLevelAndItsDiscarding()
{
    std::string copy;
    {
        FakePlatformServices services;
        // A dialog started without a project path still keeps a recovery copy of a new level.
        MainDialog first(services);
        first.recovery().setDelay(10);
        typeInto(first, kAuthor, "Night owl");
        QTRY_VERIFY(!first.recovery().copyPath().empty());
        copy = first.recovery().copyPath();
    }
    {
        // Offered to a dialog started without a project; Discard removes it.
        FakePlatformServices services;
        services.answers = {Answer::Discard};
        // The text names "the new level" because the copy has no file; Discard keeps the default
        // author and removes the copy.
        MainDialog next(services);
        QCOMPARE(services.questions.size(), std::size_t(1));
        QVERIFY2(services.questions[0].text.starts_with("Restore unsaved changes to the new level from "),
                 services.questions[0].text.c_str());
        QCOMPARE(textOf(next, kAuthor), QString("You"));
        QVERIFY(!next.document().isModified());
        QVERIFY(!QFileInfo::exists(QString::fromStdString(copy)));
    }
    FakePlatformServices services;
    MainDialog third(services);
    // The copy was deleted by Discard, so a third start asks nothing.
    QVERIFY(services.questions.empty());
}

void EditorUnsavedChangesTest::recoveryCopyGoesWithACleanExitOrASave()
{
    auto& [services, dialog] = *dialogUnderTest;
    dialog.recovery().setDelay(10);
    typeInto(dialog, kTitle, "Draft");
    QTRY_VERIFY(!dialog.recovery().copyPath().empty());
    std::string copy = dialog.recovery().copyPath();
    // Undone back to the new level: nothing left to recover.
    pressKeys(QKeySequence("Ctrl+Z"));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(copy)));
    QVERIFY(dialog.recovery().copyPath().empty());

    typeInto(dialog, kTitle, "Draft again");
    QTRY_VERIFY(!dialog.recovery().copyPath().empty());
    copy = dialog.recovery().copyPath();
    services.answers = {Answer::Discard};
    // Quit with Discard is a clean exit: the dialog closes and the copy goes with it.
    click(dialog, kQuit);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!QFileInfo::exists(QString::fromStdString(copy)));

    // The next start offers nothing.
    FakePlatformServices otherServices;
    MainDialog next(otherServices);
    QVERIFY(otherServices.questions.empty());
}

void EditorUnsavedChangesTest::aRecoveryCopyInUseIsNotOffered()
{
    FakePlatformServices services;
    // Kept in a unique_ptr so the running editor can be destroyed in the middle of the test.
    auto running = std::make_unique<MainDialog>(services);
    running->recovery().setDelay(10);
    typeInto(*running, kTitle, "Still being edited");
    QTRY_VERIFY(!running->recovery().copyPath().empty());
    const std::string copy = running->recovery().copyPath();
    {
        // A second editor started meanwhile leaves the running one's copy.
        FakePlatformServices otherServices;
        // A second editor started while the first is alive neither offers its copy nor deletes it.
        MainDialog second(otherServices);
        QVERIFY(otherServices.questions.empty());
        QVERIFY(QFileInfo::exists(QString::fromStdString(copy)));
    }
    // Once the first is gone without a clean exit, the copy is offered.
    running.reset();
    FakePlatformServices nextServices;
    nextServices.answers = {Answer::Restore};
    MainDialog next(nextServices);
    QCOMPARE(nextServices.questions.size(), std::size_t(1));
    QCOMPARE(textOf(next, kTitle), QString("Still being edited"));
    // The restored dialog takes over the same copy path instead of writing a new one.
    QCOMPARE(next.recovery().copyPath(), copy);
}

void EditorUnsavedChangesTest::recentProjectsKeepTheLastEight()
{
    auto& [services, dialog] = *dialogUnderTest;
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        const std::string number = std::to_string(i);
        paths.push_back(folder->file("level" + number + ".kgp"));
        QVERIFY(saveProject(projectTitled("L" + number), paths.back()).ok());
    }
    // Opening 0 to 8, then saving as 9, leaves 9, 8, ..., 2 as the last eight; 1 and 0 drop off as
    // the oldest.
    for (int i = 0; i < 9; ++i) {
        services.fileAnswers = {paths[std::size_t(i)]};
        click(dialog, kOpen);
    }
    services.fileAnswers = {paths[9]};
    click(dialog, kSave); // saved projects count too
    services.fileAnswers = {paths[5]};
    // Opening 5 again moves it to the top, giving 5, 9, 8, 7, 6, 4, 3, 2 without a duplicate.
    click(dialog, kOpen); // opened again: moves up

    QCOMPARE(dialog.control(kRecentProjects)->accessibleName(), QString("Recent projects"));
    click(dialog, kRecentProjects);
    QMenu* menu = dialog.projectActions().recentMenu();
    QTRY_VERIFY(menu->isVisible());
    // "New" first, then the projects, "Preferences..." last.
    QCOMPARE(menu->actions().at(0)->text(), QString("New\tCtrl+N"));
    QVERIFY(menu->actions().at(1)->isSeparator());
    QVERIFY(menu->actions().at(menu->actions().size() - 2)->isSeparator());
    QCOMPARE(menu->actions().last()->text(), QString("Preferences..."));
    QStringList entries;
    // The entries lie between "New" with its separator and the separator before "Preferences...",
    // hence the offset two and four fewer.
    for (QAction* action : menu->actions().mid(2, menu->actions().size() - 4))
        entries << action->text();
    QStringList expected;
    for (int i : {5, 9, 8, 7, 6, 4, 3, 2})
        expected << QDir::toNativeSeparators(QString::fromStdString(paths[std::size_t(i)]));
    QCOMPARE(entries, expected);

    // Choosing one is "Open..." of it, with the question while modified.
    typeInto(dialog, kTitle, "Unsaved");
    services.answers = {Answer::Cancel};
    // Index 2 + 3 is the fourth entry, paths[7] in the expected order; with Cancel the question
    // keeps the modified level.
    menu->actions().at(2 + 3)->trigger();
    QCOMPARE(services.questions.size(), std::size_t(1));
    QCOMPARE(textOf(dialog, kTitle), QString("Unsaved"));
    services.answers = {Answer::Discard};
    menu->actions().at(2 + 3)->trigger();
    QCOMPARE(textOf(dialog, kTitle), QString("L7"));
    QCOMPARE(dialog.document().path(), paths[7]);
    // Opening from the menu shows no message, so the one message is the one from the Save... click
    // above.
    QVERIFY(services.messages.size() == 1); // the one "Project saved."
}

void EditorUnsavedChangesTest::aMissingRecentProjectIsDroppedWithANote()
{
    auto& [services, dialog] = *dialogUnderTest;
    const std::string kept = folder->file("kept.kgp");
    const std::string gone = folder->file("gone.kgp");
    QVERIFY(saveProject(projectTitled("Kept"), kept).ok());
    QVERIFY(saveProject(projectTitled("Gone"), gone).ok());
    // The two queued file answers are used in order by the two Open clicks, so gone.kgp is the
    // newest entry.
    services.fileAnswers = {kept, gone};
    click(dialog, kOpen);
    click(dialog, kOpen);
    QVERIFY(std::filesystem::remove(gone));

    click(dialog, kRecentProjects);
    QMenu* menu = dialog.projectActions().recentMenu();
    // New, separator, two entries, separator, Preferences: six actions.
    QCOMPARE(menu->actions().size(), 2 + 2 + 2); // New, the projects, Preferences
    // Entry 2 is the newest, the deleted file; choosing it shows an information note naming it and
    // keeps the level already open.
    menu->actions().at(2)->trigger();
    QCOMPARE(services.messages.size(), std::size_t(1));
    QVERIFY(services.messages[0].icon == MessageIcon::Information);
    QVERIFY(services.messages[0].text.find("gone.kgp") != std::string::npos);
    QCOMPARE(textOf(dialog, kTitle), QString("Gone")); // still the level that was open
    // The menu is hidden so the next click builds and shows it again.
    menu->hide();

    click(dialog, kRecentProjects);
    // The missing file has been dropped, leaving one entry, and rebuilding the menu shows no
    // second note.
    QCOMPARE(menu->actions().size(), 2 + 1 + 2);
    QCOMPARE(menu->actions().at(2)->text(), QDir::toNativeSeparators(QString::fromStdString(kept)));
    QCOMPARE(services.messages.size(), std::size_t(1)); // one note, no more
}

void EditorUnsavedChangesTest::newStartsAnEmptyLevelWithoutAFile()
{
    auto& [services, dialog] = *dialogUnderTest;
    const std::string path = folder->file("canyon.kgp");
    LevelProject canyon = projectTitled("Canyon");
    canyon.targets.append({1, 2, 3, 0});
    QVERIFY(saveProject(canyon, path).ok());
    services.fileAnswers = {path};
    click(dialog, kOpen);
    typeInto(dialog, kAuthor, "Ada");
    // Text typed into the target form without adding it is not a change to the level.
    typeInto(dialog, kPosition, "4,5,6"); // an entry typed, not added
    // Modified: asked as "Open..." asks; Cancel keeps everything.
    services.answers = {Answer::Cancel};
    pressKeys(QKeySequence("Ctrl+N"));
    QCOMPARE(services.questions.size(), std::size_t(1));
    // New asks with its own text, the same three-answer question as Open.
    QCOMPARE(services.questions[0].text, std::string("Save changes to the level before starting a new one?"));
    QCOMPARE(textOf(dialog, kTitle), QString("Canyon"));
    // Discard: the level as at start, no file, no undo steps; the form keeps
    // its entry.
    services.answers = {Answer::Discard};
    click(dialog, kRecentProjects);
    QMenu* menu = dialog.projectActions().recentMenu();
    QTRY_VERIFY(menu->isVisible());
    // The menu's first action is "New", so this takes the same path as Ctrl+N.
    menu->actions().at(0)->trigger();
    menu->hide();
    QCOMPARE(textOf(dialog, kTitle), QString("Level"));
    QCOMPARE(textOf(dialog, kAuthor), QString("You"));
    QCOMPARE(dialog.document().targets().count(), 0);
    QVERIFY(dialog.document().path().empty());
    QCOMPARE(dialog.document().undoStack().count(), 0);
    QVERIFY(!dialog.document().isModified());
    QCOMPARE(dialog.windowTitle(), kCaption);
    // The level is reset but the form keeps its typed entry, as undo does.
    QCOMPARE(textOf(dialog, kPosition), QString("4,5,6"));
    // Unmodified: no question.
    pressKeys(QKeySequence("Ctrl+N"));
    // Two questions so far (Cancel, then Discard); the reset level is unmodified, so this Ctrl+N
    // adds none.
    QCOMPARE(services.questions.size(), std::size_t(2));
}

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(EditorUnsavedChangesTest)
#include "editor_unsaved_changes_test.moc"
