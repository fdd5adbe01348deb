#include "CliOutput.h"

#include "common/FileNameBytes.h"
#include "drawing/MathText.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdio>

QByteArray CliBytes(const QString &text)
{
    return FileNameToBytes(text);
}

bool PrintLine(const QString &line)
{
    const QByteArray bytes = CliBytes(line) + '\n';
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
               == static_cast<std::size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

void PrintError(const QString &text)
{
    std::fprintf(stderr, "zarn-cli: %s\n", CliBytes(text).constData());
}

void PrintProgress(const QString &line)
{
    std::fprintf(stderr, "%s\n", CliBytes(line).constData());
}

bool PrintJson(const QJsonObject &object)
{
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
               == static_cast<std::size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

QJsonValue JsonNumber(double x)
{
    return std::isfinite(x) ? QJsonValue(x) : QJsonValue(QJsonValue::Null);
}

QJsonObject JsonQuantity(double value, const QString &unit, double sigma)
{
    QJsonObject q{{QStringLiteral("value"), JsonNumber(value)}, {QStringLiteral("unit"), unit}};
    if (std::isfinite(sigma))
        q.insert(QStringLiteral("standard_error"), sigma);
    return q;
}

QString MarkupToPlainText(const QString &markup)
{
    QString text;
    int mode = mmPlain;
    for (const TMathPiece &piece : MathTextPieces(markup)) {
        const int index = piece.Mode & (mmSub | mmSuper);
        if (index != (mode & (mmSub | mmSuper)) && index != 0)
            text += index & mmSub ? QLatin1Char('_') : QLatin1Char('^');
        mode = piece.Mode;
        text += piece.Text;
    }
    return text;
}
