/*
 * Answers modal dialogs from a script in place of a person. The modal hook hands each dialog to
 * answer(), which sorts it by type; file dialogs and message boxes are recorded before a queued
 * answer is used. Another kind of dialog, or a file dialog with no answer queued, goes into
 * surprises and is rejected.
 */
#include "scripted_user.h"

#include "boxes.h"

#include <QPushButton>

ScriptedUser::ScriptedUser()
{
    gui::setModalHook([this](QDialog& dialog) { return answer(dialog); });
}

// The hook holds this object's address, so it must be emptied before the object goes.
ScriptedUser::~ScriptedUser() { gui::setModalHook({}); }

QStringList ScriptedUser::boxTexts() const
{
    QStringList texts;
    for (const ShownBox& box : boxes)
        texts << (box.icon == QMessageBox::Critical ? QStringLiteral("błąd: ") + box.text : box.text);
    return texts;
}

int ScriptedUser::answer(QDialog& dialog)
{
    if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog))
        return answerFileDialog(*fileDialog);
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        return answerBox(*box);
    surprises << dialog.metaObject()->className();
    return QDialog::Rejected;
}

int ScriptedUser::answerFileDialog(QFileDialog& dialog)
{
    ShownDialog shown;
    shown.mode = dialog.acceptMode();
    shown.fileMode = dialog.fileMode();
    shown.offeredName = dialog.selectedFiles().value(0);
    shown.nameFilters = dialog.nameFilters();
    shown.selectedNameFilter = dialog.selectedNameFilter();
    shown.defaultSuffix = dialog.defaultSuffix();
    shown.confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    shown.title = dialog.windowTitle();
    // Stored before selectFile(), so offeredName keeps the preset, and cancelled dialogs are
    // listed too.
    dialogs << shown;

    if (fileAnswers_.isEmpty()) {
        surprises << QStringLiteral("file dialog");
        return QDialog::Rejected;
    }
    const std::optional<QString> path = fileAnswers_.dequeue();
    // An empty optional is a scripted cancel, not a surprise.
    if (!path)
        return QDialog::Rejected;
    dialog.selectFile(*path);
    return QDialog::Accepted;
}

int ScriptedUser::answerBox(QMessageBox& box)
{
    boxes << ShownBox{box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                      box.standardButton(box.defaultButton())};
    // A box without Cancel takes nothing from errorAnswers_, so a queued answer waits for the next
    // box that has one.
    if (!box.standardButtons().testFlag(QMessageBox::Cancel))
        return QMessageBox::Ok;
    return errorAnswers_.isEmpty() ? QMessageBox::Ok : errorAnswers_.dequeue();
}
