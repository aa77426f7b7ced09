// A user for window tests: answers the file dialogs and boxes of the window
// layer from a script, and remembers what each of them showed.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

struct ShownDialog {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QString offeredName; // file name the dialog offered when it opened
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    bool confirmsOverwrite = false;
    QString title;
};

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class ScriptedUser {
public:
    ScriptedUser();  // takes over every modal dialog
    ~ScriptedUser(); // gives them back to the real exec()
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    void willChoose(const QString& path) { fileAnswers_.enqueue(path); }
    void willCancel() { fileAnswers_.enqueue(std::nullopt); }
    void willAnswerError(QMessageBox::StandardButton button) { errorAnswers_.enqueue(button); }

    QList<ShownDialog> dialogs;
    QList<ShownBox> boxes;
    // A dialog opened that the script had no answer for.
    QStringList surprises;

    // Message texts in order; an error box is written "błąd: " + its text.
    QStringList boxTexts() const;

private:
    int answer(QDialog& dialog);
    int answerFileDialog(QFileDialog& dialog);
    int answerBox(QMessageBox& box);

    QQueue<std::optional<QString>> fileAnswers_;
    QQueue<QMessageBox::StandardButton> errorAnswers_;
};
