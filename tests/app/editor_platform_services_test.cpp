// The Qt file dialogs of the editor, answered by a script as a user would
// answer them: the default extension, the question before an existing file is
// replaced, and the refusal of a read-only file.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>

#include "app/platform/file_filters.h"
#include "app/platform/qt_platform_services.h"
#include "support/temp_dir.h"

using namespace kes::editor;

namespace {

// Answers each modal window that appears: a file dialog with the next file
// name (empty: Cancel), a message box with the next button. Keeps what the
// message boxes said.
class ModalAnswers : public QObject {
public:
    // Consumed front first, one per file dialog shown; an empty entry cancels that dialog. The
    // test expects this queue to be empty afterwards, so each queued name was asked for.
    std::deque<QString> fileNames;
    // Consumed front first, one per message box; once it is empty, each further box gets Ok.
    std::deque<QMessageBox::StandardButton> buttons;
    // The text of each message box in the order the boxes appeared, matched by the test against
    // the expected fragments.
    QStringList messages;

    // Polls every 10 ms from construction, so the answers must be queued before the code under
    // test opens its first modal window. The object must outlive the blocking call it answers.
    ModalAnswers()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalAnswers::answerTheTopWindow);
        timer_.start(10);
    }

private:
    void answerTheTopWindow()
    {
        // Only the topmost modal window is looked at. A window whose answer is already queued is
        // skipped, so a tick that comes before that answer runs does not answer it twice.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || busy_.contains(modal))
            return;
        // Marked here, unmarked in the queued answer below once that answer has returned.
        busy_ << modal;
        // Answer from the event loop, so that a window the answer opens (a
        // question of the file dialog) is answered too while this one waits.
        QTimer::singleShot(0, modal, [this, modal] {
            // With the modal as the context object of the single shot, the queued answer is
            // dropped if the window is destroyed before it runs.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages << box->text();
                // Ok when no button is queued.
                const QMessageBox::StandardButton button = buttons.empty() ? QMessageBox::Ok : buttons.front();
                if (!buttons.empty())
                    buttons.pop_front();
                // If the box does not show the queued button, it is rejected instead.
                if (QAbstractButton* pressed = box->button(button))
                    pressed->click();
                else
                    box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // A drained queue gives an empty name as well, so any extra file dialog is
                // cancelled.
                const QString name = fileNames.empty() ? QString() : fileNames.front();
                if (!fileNames.empty())
                    fileNames.pop_front();
                if (name.isEmpty()) {
                    // A cancelled dialog makes the service return an empty path, as the "then
                    // cancelled" row expects.
                    dialog->reject();
                } else {
                    // The dialog puts a chosen name into its name field
                    // only while the field doesn't have the focus.
                    if (QWidget* focused = dialog->focusWidget())
                        focused->clearFocus();
                    dialog->selectFile(name);
                    // Accepting runs synchronously. If it opens a question (the file exists), that
                    // box becomes the top modal and the timer answers it while this call waits.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                }
            }
            // Once unmarked, the same dialog is answered again with the next queued name if it is
            // still shown. A refused read-only name leads to a second name this way.
            busy_.removeAll(modal);
        });
    }

    QTimer timer_;
    // Windows whose answer is queued but has not yet run.
    QList<QPointer<QWidget>> busy_;
};

} // namespace

class EditorPlatformServicesTest : public QObject {
    Q_OBJECT

private slots:
    void saveDialogAnswers_data();
    void saveDialogAnswers();
    void questionsOfferTheirAnswers_data();
    void questionsOfferTheirAnswers();
    void openingADocumentSaysWhetherAProgramTookIt();
};

void EditorPlatformServicesTest::saveDialogAnswers_data()
{
    QTest::addColumn<QString>("existing"); // "", "writable" or "read-only": level.kgp before
    // Names typed into the dialog in turn, relative to the temporary folder; an empty one cancels.
    QTest::addColumn<QStringList>("typed");
    // Answers given to the message boxes in turn.
    QTest::addColumn<QList<QMessageBox::StandardButton>>("buttons");
    // The path expected back, relative to the folder; empty when the dialog was cancelled.
    QTest::addColumn<QString>("chosen");
    // A fragment that each message box, in order, must contain; the count must match too.
    QTest::addColumn<QStringList>("messagesContain");
    using B = QMessageBox::StandardButton;

    // With the project filter, "level" comes back as level.kgp; no file exists yet, so nothing is
    // asked.
    QTest::newRow("bare name gets the extension")
        << "" << QStringList{"level"} << QList<B>{} << "level.kgp" << QStringList{};
    // Yes to the replace question returns the existing file's path.
    QTest::newRow("replacing is confirmed")
        << "writable" << QStringList{"level.kgp"} << QList<B>{B::Yes} << "level.kgp" << QStringList{"already exists"};
    // Trace: level.kgp exists, so replacing is asked (Yes). It is then refused as read-only (Ok),
    // the dialog is shown again, and "other" becomes other.kgp, with two messages in all.
    QTest::newRow("a read-only file is refused, another name taken")
        << "read-only" << QStringList{"level.kgp", "other"} << QList<B>{B::Yes, B::Ok} << "other.kgp"
        << QStringList{"already exists", "read-only"};
    // The bare name "level" also hits the read-only level.kgp once the extension is added; the
    // second, empty name then cancels.
    QTest::newRow("a read-only file is refused, then cancelled")
        << "read-only" << QStringList{"level", ""} << QList<B>{B::Yes, B::Ok} << "" << QStringList{"already exists", "read-only"};
}

void EditorPlatformServicesTest::saveDialogAnswers()
{
    QFETCH(QString, existing);
    QFETCH(QStringList, typed);
    QFETCH(QList<QMessageBox::StandardButton>, buttons);
    QFETCH(QString, chosen);
    QFETCH(QStringList, messagesContain);

    kes::test::TempDir folder;
    const std::string level = folder.file("level.kgp");
    if (!existing.isEmpty()) {
        kes::test::writeFile(level, std::string("keep me"));
        // Read-only by leaving only the read bits, with every write bit cleared.
        if (existing == "read-only")
            std::filesystem::permissions(level, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                                    | std::filesystem::perms::others_read);
    }
    // Typed names and the expected result are both made absolute from this prefix.
    const QString base = QString::fromStdString(folder.path().string()) + "/";

    ModalAnswers answers;
    for (const QString& name : typed)
        answers.fileNames.push_back(name.isEmpty() ? QString() : base + name);
    answers.buttons.assign(buttons.begin(), buttons.end());

    QtPlatformServices services;
    // Blocks in the dialog's own event loop, where the answers' timer keeps firing.
    const std::string path = services.chooseFileToSave(nullptr, kProjectFilter);
    QCOMPARE(QString::fromStdString(path), chosen.isEmpty() ? QString() : base + chosen);
    // Every queued name was used, so the dialog was shown as often as the row expects.
    QVERIFY(answers.fileNames.empty());
    QCOMPARE(answers.messages.size(), messagesContain.size());
    for (qsizetype i = 0; i < messagesContain.size(); ++i)
        QVERIFY2(answers.messages[i].contains(messagesContain[i]), qPrintable(answers.messages[i]));
}

// Lets Answer serve as a data column type and in QFETCH.
Q_DECLARE_METATYPE(kes::editor::Answer)

void EditorPlatformServicesTest::questionsOfferTheirAnswers_data()
{
    QTest::addColumn<std::vector<Answer>>("offered");
    QTest::addColumn<QString>("click"); // after Escape, if the box is still there
    QTest::addColumn<bool>("escapeCloses");
    QTest::addColumn<Answer>("expected");
    // Save comes first and is passed as the default below.
    const std::vector<Answer> unsaved{Answer::Save, Answer::Discard, Answer::Cancel};
    const std::vector<Answer> restore{Answer::Restore, Answer::Discard};
    // Cancel is among the answers, and Escape closes the box with it.
    QTest::newRow("unsaved changes, Escape") << unsaved << "" << true << Answer::Cancel;
    // Without Cancel, Escape leaves the box open, and the listed button decides.
    QTest::newRow("restore, Escape refused, Restore") << restore << "Restore" << false << Answer::Restore;
    QTest::newRow("restore, Escape refused, Discard") << restore << "Discard" << false << Answer::Discard;
}

void EditorPlatformServicesTest::questionsOfferTheirAnswers()
{
    QFETCH(std::vector<Answer>, offered);
    QFETCH(QString, click);
    QFETCH(bool, escapeCloses);
    QFETCH(Answer, expected);
    QStringList buttons;
    QString defaultButton;
    bool closedByEscape = false;
    // Runs 50 ms in, inside the modal loop that ask() starts. It records the buttons and the
    // default, presses Escape, and clicks `click` only if Escape left the box open. The locals it
    // captures live on, because ask() blocks until the box closes.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Escape);
        closedByEscape = !box->isVisible();
        for (QAbstractButton* button : box->buttons())
            if (!closedByEscape && button->text() == click)
                button->click();
    });
    QtPlatformServices services;
    // offered.front() is passed as the default answer, which the box must show as its default
    // button.
    const Answer answer = services.ask(nullptr, "Question?", "Caption", offered, offered.front());
    QVERIFY(answer == expected);
    QCOMPARE(closedByEscape, escapeCloses);
    QStringList expectedButtons;
    for (Answer each : offered)
        expectedButtons << (each == Answer::Save ? "Save" : each == Answer::Discard ? "Discard"
                                : each == Answer::Cancel ? "Cancel" : "Restore");
    // Sorted on both sides, so only which buttons appear is compared, not their order.
    buttons.sort();
    expectedButtons.sort();
    QCOMPARE(buttons, expectedButtons);
    // In these rows the first answer offered is Save or Restore, so its name is the expected
    // default.
    QCOMPARE(defaultButton, expectedButtons.isEmpty() ? QString() : (offered.front() == Answer::Save ? "Save" : "Restore"));
}

void EditorPlatformServicesTest::openingADocumentSaysWhetherAProgramTookIt()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener, xdg-open, answers by its exit status: 3 when it
    // found no program for the file (no browser, no handler). One that is
    // still running after a moment runs the program it found.
    kes::test::TempDir dir;
    // The opener is replaced by a script, so the document only has to exist.
    const std::string document = dir.file("guide.md");
    {
        QFile guide(QString::fromStdString(document));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write("# guide\n");
    }
    // Kept so that each case can restore it after replacing PATH.
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* name;
        const char* opener; // the script; null: no xdg-open at all
        bool opened;
    };
    const Case cases[] = {
        {"no program for the file", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", false},
        {"opened", "#!/bin/sh\nexit 0\n", true},
        {"still running the program", "#!/bin/sh\nexec /bin/sleep 30\n", true},
        {"no opener", nullptr, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, named after it with spaces as dashes. PATH then holds
        // only that case's xdg-open, or nothing at all for "no opener".
        const std::filesystem::path bin = dir.path() / QByteArray(c.name).replace(' ', '-').toStdString();
        std::filesystem::create_directories(bin);
        if (c.opener) {
            const std::filesystem::path script = bin / "xdg-open";
            QFile file(QString::fromStdString(script.string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(c.opener);
            file.close();
            // owner_all adds the execute bit; without it the script could not be run from PATH.
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        // PATH is this folder alone, so no other xdg-open can be found.
        qputenv("PATH", QByteArray::fromStdString(bin.string()));
        QtPlatformServices services;
        const bool opened = services.openDocument(document);
        // Restored before the check, because a failing QVERIFY2 returns at once.
        qputenv("PATH", path);
        QVERIFY2(opened == c.opened, c.name);
    }
#else
    QSKIP("the desktop's opener is a program of its own only on Linux and the BSDs");
#endif
}

QTEST_MAIN(EditorPlatformServicesTest)
#include "editor_platform_services_test.moc"
