/*
 * Plays the user in window tests: what the window logic asks or shows ends up in public fields
 * that a test reads afterwards. File dialogs take scripted answers from the front of a queue, so
 * answers are used in the order they were given. A scripted failure comes before that queue and
 * leaves it untouched. Error boxes get OK unless one Cancel was scripted. A test scripts its
 * answers first, runs the logic, then calls expectAllAnswersUsed to catch leftovers.
 */
#include "scripted_port.h"

#include <gtest/gtest.h>

void ScriptedPort::expectAllAnswersUsed() const
{
    EXPECT_TRUE(fileAnswers_.empty()) << fileAnswers_.size() << " file dialog answer(s) never asked for";
    EXPECT_FALSE(cancelNextError_) << "an error box answer never asked for";
    EXPECT_FALSE(dialogFailure_) << "a dialog failure never raised";
}

std::optional<std::string> ScriptedPort::chooseFile(const window::FileDialog& dialog)
{
    dialogs.push_back(dialog);
    // Exchanging with null before throwing makes the failure happen once; the next dialog takes
    // its answer from the queue.
    if (dialogFailure_)
        std::rethrow_exception(std::exchange(dialogFailure_, nullptr));
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "a file dialog opened with no answer in the script";
        return std::nullopt;
    }
    auto answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

void ScriptedPort::showMessage(std::string_view text) { boxes.emplace_back(text); }

bool ScriptedPort::askToGoOnAfterFailure(std::string_view message)
{
    boxes.push_back("błąd: " + std::string(message));
    return !std::exchange(cancelNextError_, false);
}

void ScriptedPort::setLabel(window::Label label, std::string_view text)
{
    const bool first = label == window::Label::Label1;
    (first ? label1 : label2) = text;
    labelChanges.push_back((first ? "Label1 := " : "Label2 := ") + std::string(text));
}

void ScriptedPort::focusLabel(window::Label label)
{
    const bool first = label == window::Label::Label1;
    EXPECT_FALSE((first ? label1 : label2).empty())
        << "the focus went to " << (first ? "Label1" : "Label2") << " while it was empty";
    focused = label;
}

void ScriptedPort::setCommand(std::string_view name, std::string_view caption, bool enabled)
{
    std::string shown = enabled ? "" : "[";
    shown.append(caption).append(enabled ? "" : "]");
    commands[std::string(name)] = shown;
}

void ScriptedPort::showReport(std::string_view caption, std::string_view text)
{
    reportCaption = caption;
    reportText = text;
    reportOpen = true;
    ++reportsShown;
}
