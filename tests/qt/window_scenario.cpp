/*
 * Puts ScenarioFiles behind Qt's strings: each call passes to the one wrapped object, with texts
 * going in as UTF-8 std::string and coming out as QString.
 */
#include "window_scenario.h"

#include "test_files.h"

QtScenarioFiles::QtScenarioFiles(FileCast cast)
    : files_(std::move(cast))
{
}

QtScenarioFiles::QtScenarioFiles(FileCast cast, const QString& folder)
    : files_(std::move(cast), folder.toStdString())
{
}

QString QtScenarioFiles::folder() const { return QString::fromStdString(utf8Of(files_.folder())); }

QString QtScenarioFiles::path(const std::string& role) const { return QString::fromStdString(files_.path(role)); }

QString QtScenarioFiles::read(const std::string& role) const
{
    // The bytes are decoded as UTF-8, so invalid sequences become replacement characters: the
    // result suits comparing text, not raw bytes.
    return QString::fromStdString(readFile(files_.path(role)));
}

QStringList QtScenarioFiles::existing() const
{
    QStringList found;
    for (const std::string& name : files_.existing())
        found << QString::fromStdString(name);
    return found;
}

QString QtScenarioFiles::expand(const QString& text) const
{
    return QString::fromStdString(files_.expand(text.toStdString()));
}

QStringList QtScenarioFiles::expand(const QStringList& texts) const
{
    QStringList expanded;
    for (const QString& text : texts)
        expanded << expand(text);
    return expanded;
}
