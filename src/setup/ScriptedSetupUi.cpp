#include "setup/ScriptedSetupUi.h"

#include <csignal>
#include <cstdio>

namespace {

void Print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString Numbers(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QLatin1Char(' '));
}

} // namespace

TScriptedSetupUi::TScriptedSetupUi(const QString &answers)
    : FAnswers(answers.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
{}

std::optional<QString> TScriptedSetupUi::Next(const QString &kind)
{
    const QString prefix = kind + QLatin1Char('=');
    for (qsizetype i = 0; i < FAnswers.size(); ++i) {
        if (FAnswers.at(i).startsWith(prefix))
            return FAnswers.takeAt(i).mid(prefix.size());
    }
    return std::nullopt;
}

void TScriptedSetupUi::ShowBackground(const QString &title, int)
{
    Print(QStringLiteral("background: ") + title);
}

TLanguageChoice TScriptedSetupUi::ChooseLanguage(const QList<int> &available)
{
    Print(QStringLiteral("language dialog: ") + Numbers(available));
    TLanguageChoice choice{true, available.value(0)};
    if (const auto answer = Next(QStringLiteral("language"))) {
        QString text = *answer;
        if (text.startsWith(QLatin1String("exit:"))) {
            choice.Ok = false;
            text = text.mid(5);
        }
        const int wanted = text.toInt();
        // Only a language whose button is enabled can be selected.
        if (available.contains(wanted))
            choice.Language = wanted;
    }
    return choice;
}

std::optional<QString> TScriptedSetupUi::AskTargetDirectory(int language, const QString &proposal)
{
    Print(QStringLiteral("target dialog %1: %2").arg(language).arg(proposal));
    const auto answer = Next(QStringLiteral("target"));
    if (!answer) {
        // The proposal is taken once; asked again, nobody is there to mend it.
        if (FTargetTaken++)
            return std::nullopt;
        return proposal.left(130);
    }
    if (*answer == QLatin1String("cancel"))
        return std::nullopt;
    // The edit field takes no more than 130 characters.
    return answer->left(130);
}

bool TScriptedSetupUi::Message(TMessageBox box, int number, int language, const QString &caption, const QString &text)
{
    bool yes = false;
    QString reply;
    if (box == TMessageBox::Question || box == TMessageBox::StopQuestion) {
        yes = Next(QStringLiteral("answer")).value_or(QStringLiteral("no")) == QLatin1String("yes");
        reply = yes ? QStringLiteral(" -> yes") : QStringLiteral(" -> no");
    }
    Print(QStringLiteral("message %1 language %2 [%3]: %4%5").arg(number).arg(language).arg(caption, text, reply));
    return yes;
}

void TScriptedSetupUi::ShowProgress(int language)
{
    Print(QStringLiteral("progress %1").arg(language));
}

void TScriptedSetupUi::SetProgressFile(const QString &name)
{
    Print(QStringLiteral("copying: ") + name);
    FCopying = name;
}

void TScriptedSetupUi::CopyBegun()
{
    const QString prefix = QStringLiteral("interrupt=");
    for (const QString &answer : FAnswers) {
        if (!answer.startsWith(prefix))
            continue;
        const QString file = answer.mid(prefix.size());
        if (file == FCopying)
            std::raise(SIGTERM);
        else if (file == FCopying + QStringLiteral(":INT"))
            std::raise(SIGINT);
    }
}

void TScriptedSetupUi::CloseProgress()
{
    Print(QStringLiteral("progress closed"));
}

void TScriptedSetupUi::ShowFinished(int language)
{
    Print(QStringLiteral("finished %1").arg(language));
}

void TScriptedSetupUi::OpenHelp(const QString &fileName)
{
    Print(QStringLiteral("help: ") + fileName);
}
