#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

QString TPdfPage::Text() const
{
    QStringList texts;
    for (const TPdfWord &word : Words)
        texts << word.Text;
    return texts.join(QLatin1Char(' '));
}

bool TPdfPage::HasWord(const QString &text) const
{
    for (const TPdfWord &word : Words)
        if (word.Text == text)
            return true;
    return false;
}

QList<TPdfPage> ReadPdfPages(const QString &fileName, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QList<TPdfPage>();
    };
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return fail(QStringLiteral("pdftotext is not installed (scripts/deps.sh installs poppler-utils)"));
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName,
                         QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError()));

    QList<TPdfPage> pages;
    QXmlStreamReader xml(process.readAllStandardOutput());
    auto number = [&xml](const char *name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(TPdfPage{QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.last().Words.append(TPdfWord{xml.readElementText(), box});
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("pdftotext's output does not read: ") + xml.errorString());
    return pages;
}
