#include "measurement/CrystalSettings.h"

#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

void TCrystalSettings::SetSpacing(double spacing)
{
    FSpacing = (std::isfinite(spacing) && spacing > 0) ? spacing : 0;
    if (FSpacing == 0)
        FEnergyMode = emAngular;
}

void TCrystalSettings::SetEnergyMode(int mode)
{
    FEnergyMode = (FSpacing > 0 && mode >= emAngular && mode <= emCopper) ? mode : emAngular;
}

void TCrystalSettings::Reset()
{
    FSpacing = 0;
    FEnergyMode = emAngular;
}

double TCrystalSettings::EnergyLimit() const
{
    switch (FEnergyMode) {
    case emMolybdenum: return 100;
    case emCopper: return 200;
    default: return 0;
    }
}

QString TCrystalSettings::ToFileLine() const
{
    return FormatGeneral(FSpacing) + QLatin1Char(' ') + QString::number(FEnergyMode);
}

bool TCrystalSettings::FromFileLine(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
    bool readable = fields.size() >= 2;
    double spacing = 0;
    int mode = emAngular;
    try {
        if (!fields.isEmpty())
            spacing = ParseNumber(fields.at(0));
    } catch (const EConvertError &) {
        spacing = 0;
        readable = false;
    }
    if (fields.size() > 1) {
        bool ok = false;
        mode = fields.at(1).toInt(&ok);
        if (!ok) {
            mode = emAngular;
            readable = false;
        }
    }
    SetSpacing(spacing);
    SetEnergyMode(mode);
    return readable;
}
