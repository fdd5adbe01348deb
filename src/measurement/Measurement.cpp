#include "measurement/Measurement.h"

#include "common/NumberText.h"

#include "link/Bragg.h"
#include "measurement/BraggParams.h"
#include "common/CurvePalette.h"
#include "measurement/ExperimentPhysics.h"
#include "common/ZarnErrors.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double RowsPerDegree = 10; // the angle grid has 0.1° rows
constexpr double AngleStep = 0.1;

double SinDeg(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180);
}

// Round half to even, as the grid arithmetic has always done.
int RoundEven(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

struct TChannelSetup
{
    const char16_t *Symbol;
    const char16_t *Units;
    double Min, Max, Scale;
    int Dec;
    bool TabularEdit, AutoRange, AutoScale;
};

void Configure(TChannel &channel, const TChannelSetup &setup)
{
    channel.SetSymbol(QString::fromUtf16(setup.Symbol));
    channel.SetUnits(QString::fromUtf16(setup.Units));
    channel.SetMin(setup.Min);
    channel.SetMax(setup.Max);
    channel.SetScale(setup.Scale);
    channel.SetDec(setup.Dec);
    channel.SetTabularEdit(setup.TabularEdit);
    channel.SetAutoScale(setup.AutoScale);
    if (setup.AutoRange)
        channel.SetAutoRange(true);
}

// Clears `target` and fills every row of `source` that passes `compute`.
template<class Compute>
void Derive(TChannel &source, TChannel &target, Compute compute)
{
    target.BeginUpdate();
    target.ClearValues();
    for (int row = 0; row < source.Count(); ++row) {
        if (!source.HasValueAt(row))
            continue;
        double result;
        if (compute(source.ValueAt(row), result) && std::isfinite(result))
            target.SetValueAt(row, result);
    }
    target.EndUpdate(chgValues);
}

// Count() is no test for this: a row shift or a cleared cell leaves
// positions without values behind.
bool HoldsValues(const TChannel &channel)
{
    for (int row = 0; row < channel.Count(); ++row)
        if (channel.FindValueAt(row))
            return true;
    return false;
}

bool ValueAt(const TChannel &channel, int row, double &value)
{
    if (!channel.HasValueAt(row))
        return false;
    value = channel.ValueAt(row);
    return true;
}

} // namespace

bool IsGoniometerAngle(double degrees)
{
    constexpr double GoniometerLimit = 360; // degrees either way
    return std::isfinite(degrees) && std::fabs(degrees) <= GoniometerLimit;
}

TMeasurement::TMeasurement()
{
    SetUpFixedChannels();
    for (TChannel *channel :
         {&ThetaChannel, &LambdaChannel, &EnergyChannel, &RateTemplateChannel, &TransTemplateChannel, &UChannel,
          &U1Channel, &LambdaMinChannel, &ZChannel, &LambdaKChannel, &Z1Channel, &LambdaK1Channel})
        FAllChannels.Add(channel);
    for (TChannel *channel : {&UChannel, &LambdaMinChannel, &U1Channel})
        FPlanckChannels.Add(channel);
    for (TChannel *channel : {&ZChannel, &LambdaKChannel, &Z1Channel, &LambdaK1Channel})
        FMoseleyChannels.Add(channel);
    SetModified(false);
}

TMeasurement::~TMeasurement()
{
    // The columns go first, while the fixed channels they may refer to exist.
    FTransChannels.Clear();
    FRateChannels.Clear();
    FAllChannels.Clear();
    FPlanckChannels.Clear();
    FMoseleyChannels.Clear();
}

void TMeasurement::SetUpFixedChannels()
{
    Configure(ThetaChannel, {u"&b", u"°", 0, 60, 10, 1, false, false, true});
    Configure(LambdaChannel, {u"n&l", u"pm", 20, 100, 10, 1, false, false, true});
    Configure(EnergyChannel, {u"E", u"keV", 10, 40, 10, 1, false, false, false});
    Configure(RateTemplateChannel, {u"R", u"1/s", -0.0001, 10, 5, 0, true, false, true});
    Configure(TransTemplateChannel, {u"T", u"%", -0.0001, 100, 50, 1, true, false, true});
    TransTemplateChannel.SetAutoDec(1000);
    Configure(UChannel, {u"U", u"kV", 0, 35, 10, 1, true, false, false});
    Configure(U1Channel, {u"1/U", u"1/kV", 0, 0.05, 0.01, 3, true, true, true});
    Configure(LambdaMinChannel, {u"&l_min", u"pm", 0, 50, 10, 1, true, true, true});
    Configure(ZChannel, {u"Z", u"", 0, 100, 50, 0, true, true, true});
    Configure(LambdaKChannel, {u"&l_K", u"pm", 0, 80, 10, 1, true, true, true});
    Configure(Z1Channel, {u"Z", u"", 0, 100, 50, 1, true, true, true});
    Configure(LambdaK1Channel, {u"1/&Ö&l_K", u"1/&Öpm", 0, 0.01, 0.005, 3, true, true, true});
    Configure(DummyChannel, {u"", u"", 0, 100, 25, 1, true, false, false});

    auto unlessLive = [](TChangedFlag kind) { return kind != chgLiveValue && kind != chgDestroyed; };
    UChannel.OnChange = [this, unlessLive](TObject *, TChangedFlag kind) {
        if (unlessLive(kind))
            UChannelChange();
    };
    ZChannel.OnChange = [this, unlessLive](TObject *, TChangedFlag kind) {
        if (unlessLive(kind))
            ZChannelChange();
    };
    LambdaKChannel.OnChange = [this, unlessLive](TObject *, TChangedFlag kind) {
        if (unlessLive(kind))
            LambdaKChannelChange();
    };
}

// --- Recording ---

void TMeasurement::SetRecording(bool recording)
{
    FRecording = recording;
    if (recording)
        StartScan();
    else
        EndScan();
}

void TMeasurement::StopMeasurement()
{
    if (FRecording)
        SetRecording(false);
}

void TMeasurement::ResumeRecording()
{
    const int n = FRateChannels.Count();
    if (FRecording || n == 0) {
        if (!FRecording)
            SetRecording(true);
        return;
    }
    FRecording = true;
    BindRateRange(FRateChannels.Channel(n - 1), true);
    if (n > 1 && FTransChannels.Count() == n - 1)
        BindTransRange(FTransChannels.Channel(n - 2), true);
}

void TMeasurement::EndScan()
{
    // The link forgets that a scan runs, so a scan still running on the
    // apparatus is reported as a new start with its next line.
    if (OnSend)
        OnSend(QStringLiteral("S"));
    if (FRateChannels.Count() > 0)
        BindRateRange(FRateChannels.Channel(FRateChannels.Count() - 1), false);
    if (FTransChannels.Count() > 0)
        BindTransRange(FTransChannels.Channel(FTransChannels.Count() - 1), false);
}

void TMeasurement::StartScan()
{
    const int n = FRateChannels.Count();
    // A scan that recorded nothing leaves an empty column: the next one
    // reuses it. A row shift gives such a column rows, but no values.
    if (n > 0 && !HoldsValues(*FRateChannels.Channel(n - 1))) {
        // The end of the scan before took the range handlers off; without
        // them the column would keep its empty range and its curve would
        // leave the diagram.
        BindRateRange(FRateChannels.Channel(n - 1), true);
        if (n > 1 && FTransChannels.Count() == n - 1)
            BindTransRange(FTransChannels.Channel(n - 2), true);
        if (OnLayoutChange)
            OnLayoutChange();
        return;
    }
    if (n > 0)
        AddTransColumn();
    AddRateColumn();
    if (OnLayoutChange)
        OnLayoutChange();
}

TChannel *TMeasurement::AddRateColumn()
{
    return AddRateColumn(std::make_unique<TChannel>());
}

TChannel *TMeasurement::AddRateColumn(std::unique_ptr<TChannel> values)
{
    const int n = FRateChannels.Count();
    TChannel *column = values.release();
    column->AssignFormat(RateTemplateChannel);
    column->SetSymbol(QStringLiteral("R_") + QString::number(n));
    FRateChannels.Add(column);
    BindRateRange(column, true);
    return column;
}

TChannel *TMeasurement::AddTransColumn()
{
    const int k = FTransChannels.Count() + 1;
    auto *column = new TChannel;
    column->AssignFormat(TransTemplateChannel);
    column->SetSymbol(QStringLiteral("T_") + QString::number(k));
    FTransChannels.Add(column);
    BindTransRange(column, true);
    return column;
}

void TMeasurement::BindRateRange(TChannel *column, bool bound)
{
    if (bound)
        column->OnOutOfRange = [this](TObject *sender, double min, double max) { RateOutOfRange(sender, min, max); };
    else
        column->OnOutOfRange = nullptr;
}

void TMeasurement::BindTransRange(TChannel *column, bool bound)
{
    if (bound)
        column->OnOutOfRange = [this](TObject *sender, double min, double max) { TransOutOfRange(sender, min, max); };
    else
        column->OnOutOfRange = nullptr;
}

double TMeasurement::FirstAngle() const
{
    return ThetaChannel.HasValueAt(0) ? ThetaChannel.ValueAt(0) : 0;
}

int TMeasurement::RowOfAngle(double beta) const
{
    return RoundEven((beta - FirstAngle()) * RowsPerDegree);
}

void TMeasurement::FillWavelengthRow(int k)
{
    const double spacing = Crystal.Spacing();
    if (spacing <= 0 || !ThetaChannel.HasValueAt(k))
        return;
    const double lambda = spacing * SinDeg(ThetaChannel.ValueAt(k));
    LambdaChannel.SetValueAt(k, lambda);
    if (lambda > 0 && lambda <= Crystal.EnergyLimit())
        EnergyChannel.SetValueAt(k, PlanckTimesLight / lambda);
}

void TMeasurement::FillAngleRow(int k)
{
    ThetaChannel.SetValueAt(k, FirstAngle() + k * AngleStep);
    FillWavelengthRow(k);
}

void TMeasurement::ReceiveBragg(const TBragg &bragg)
{
    if (!FRecording || bragg.N < 0 || FRateChannels.Count() == 0)
        return;
    // A line garbled on the wire can still parse; an angle no goniometer
    // reaches would make the grid grow by millions of rows.
    if (!IsGoniometerAngle(bragg.Beta) || !IsGoniometerAngle(bragg.Beta1) || !IsGoniometerAngle(bragg.Beta2))
        return;
    ExtendAngleAxis(bragg.Beta2, bragg.Beta1);
    const int row = RowOfAngle(bragg.Beta);
    // A reading outside the grid (below its first angle) has no row.
    if (row < 0)
        return;
    while (ThetaChannel.Count() <= row)
        FillAngleRow(ThetaChannel.Count());

    // Without a gate time there is no rate to store.
    if (!(bragg.dt > 0))
        return;
    TChannel *rate = FRateChannels.Channel(FRateChannels.Count() - 1);
    // The parameters go with the first reading the column keeps: a refused
    // one would leave them on a column that the next scan reuses.
    if (!rate->AttachedObject()) {
        rate->SetAttachedObject(std::make_unique<TBraggParams>(bragg.U, bragg.I, bragg.dt, bragg.dBeta));
        rate->Setdt(bragg.U);
        rate->SetDec(RateDecimalsForGateTime(bragg.dt));
    }
    rate->SetValueAt(row, bragg.N / bragg.dt);

    if (FTransChannels.Count() > 0) {
        TChannel *first = FRateChannels.Channel(0);
        double reference;
        if (ValueAt(*first, row, reference) && reference != 0)
            FTransChannels.Channel(FTransChannels.Count() - 1)->SetValueAt(row, rate->ValueAt(row) * 100 / reference);
    }
}

void TMeasurement::ExtendAngleAxis(double stop, double start)
{
    const double lower = start >= 0 ? std::trunc(start * 0.1) * 10 : -std::trunc((-start + 9.999) * 0.1) * 10;
    if (ThetaChannel.Count() == 0 || !ThetaChannel.HasValueAt(0)) {
        ThetaChannel.SetValueAt(0, start);
        // The rows that follow get their wavelength as the grid grows; the
        // first one is stored here and needs its own.
        FillWavelengthRow(0);
        ThetaChannel.SetMin(lower);
        ThetaChannel.SetMax(stop);
    } else if (start < FirstAngle()) {
        BeginChannelUpdate();
        const int g = RoundEven((FirstAngle() - start) * RowsPerDegree);
        ThetaChannel.SetMin(lower);
        ThetaChannel.Shift(g);
        for (int j = 0; j < g; ++j)
            ThetaChannel.SetValueAt(j, start + j * AngleStep);
        if (Crystal.Spacing() > 0) {
            LambdaChannel.Shift(g);
            EnergyChannel.Shift(g);
            for (int j = 0; j < g; ++j)
                FillWavelengthRow(j);
        }
        FRateChannels.ShiftAll(g);
        FTransChannels.ShiftAll(g);
        EndChannelUpdate(chgValues);
    }
    if (stop > ThetaChannel.Max())
        ThetaChannel.SetMax(stop);
    DeriveWavelengthRange();
}

void TMeasurement::DeriveWavelengthRange()
{
    DeriveWavelengthRange(ThetaChannel.Min(), ThetaChannel.Max());
}

void TMeasurement::DeriveWavelengthRange(double thetaMin, double thetaMax)
{
    if (Crystal.Spacing() <= 0)
        return;
    LambdaChannel.SetMin(Crystal.Spacing() * SinDeg(thetaMin));
    LambdaChannel.SetMax(Crystal.Spacing() * SinDeg(thetaMax));
}

void TMeasurement::RateOutOfRange(TObject *sender, double min, double max)
{
    for (int i = 0; i < FRateChannels.Count(); ++i) {
        FRateChannels.Channel(i)->SetMin(min);
        FRateChannels.Channel(i)->SetMax(max);
    }
    if (auto *channel = dynamic_cast<TChannel *>(sender)) {
        RateTemplateChannel.AssignFormat(*channel);
        RateTemplateChannel.SetSymbol(QStringLiteral("R"));
    }
}

void TMeasurement::TransOutOfRange(TObject *sender, double, double max)
{
    for (int i = 0; i < FTransChannels.Count(); ++i)
        FTransChannels.Channel(i)->SetMax(max);
    if (auto *channel = dynamic_cast<TChannel *>(sender)) {
        TransTemplateChannel.AssignFormat(*channel);
        TransTemplateChannel.SetSymbol(QStringLiteral("T"));
    }
}

void TMeasurement::ResetRateTemplateRange()
{
    // With a logarithmic scale the range is in decades: 0.1 .. 10.
    if (RateTemplateChannel.LogScale()) {
        RateTemplateChannel.SetMin(-1);
        RateTemplateChannel.SetMax(1);
    } else {
        RateTemplateChannel.SetMin(-0.0002);
        RateTemplateChannel.SetMax(10);
    }
}

void TMeasurement::ResetRateChannels()
{
    BeginChannelUpdate();
    try {
        ResetRateTemplateRange();
        for (int i = 0; i < FRateChannels.Count(); ++i) {
            TChannel *column = FRateChannels.Channel(i);
            column->SetSymbol(QStringLiteral("R_") + QString::number(i));
            BindRateRange(column, false);
            column->SetAutoRange(true);
            column->SetAutoRange(false);
            BindRateRange(column, true);
            if (column->Max() > RateTemplateChannel.Max())
                RateTemplateChannel.SetMax(column->Max());
        }
        RateOutOfRange(this, RateTemplateChannel.Min(), RateTemplateChannel.Max());
    } catch (...) {
        EndChannelUpdate(chgFormat);
        throw;
    }
    EndChannelUpdate(chgFormat);
}

void TMeasurement::ComputeTransColumn(int k)
{
    if (k < 1 || k >= FRateChannels.Count() || k > FTransChannels.Count())
        return;
    TChannel *first = FRateChannels.Channel(0);
    TChannel *rate = FRateChannels.Channel(k);
    TChannel *trans = FTransChannels.Channel(k - 1);
    trans->BeginUpdate();
    for (int row = 0; row < rate->Count(); ++row) {
        // One look-up per value: a loaded file computes over half a million.
        const double *reference = first->FindValueAt(row);
        const double *value = reference && *reference != 0 ? rate->FindValueAt(row) : nullptr;
        if (value)
            trans->SetValueAt(row, *value * 100 / *reference);
    }
    trans->EndUpdate(chgValues);
}

// --- Deleting a table column ---

QList<TChannel *> TMeasurement::ColumnsFreedWith(const TChannel *channel) const
{
    const int rate = FRateChannels.IndexOf(channel);
    if (rate >= 0) {
        QList<TChannel *> freed{FRateChannels.Channel(rate)};
        if (FTransChannels.Count() > 0)
            freed << FTransChannels.Channel(0);
        return freed;
    }
    const int trans = FTransChannels.IndexOf(channel);
    if (trans >= 0) {
        QList<TChannel *> freed{FTransChannels.Channel(trans)};
        if (trans + 1 < FRateChannels.Count())
            freed << FRateChannels.Channel(trans + 1);
        return freed;
    }
    return {};
}

bool TMeasurement::DeleteColumn(TChannel *channel)
{
    const QList<TChannel *> freed = ColumnsFreedWith(channel);
    if (freed.isEmpty()) {
        for (TChannel *table : {&UChannel, &LambdaMinChannel, &ZChannel, &LambdaKChannel})
            if (channel == table) {
                channel->ClearValues();
                return true;
            }
        return false;
    }
    BeginChannelUpdate();
    try {
        StopMeasurement();
        for (TChannel *column : freed) {
            TChannels &list = FRateChannels.IndexOf(column) >= 0 ? FRateChannels : FTransChannels;
            list.Delete(list.IndexOf(column));
        }
        ResetRateChannels();
        // Every T_k against the first rate column left.
        for (int j = 0; j < FTransChannels.Count(); ++j)
            FTransChannels.Channel(j)->ClearValues();
        TransTemplateChannel.SetMax(100);
        for (int j = 0; j < FTransChannels.Count(); ++j) {
            TChannel *column = FTransChannels.Channel(j);
            column->AssignFormat(TransTemplateChannel);
            column->SetSymbol(QStringLiteral("T_") + QString::number(j + 1));
            BindTransRange(column, true);
            ComputeTransColumn(j + 1);
            BindTransRange(column, false);
        }
    } catch (...) {
        EndChannelUpdate(chgFormat);
        throw;
    }
    EndChannelUpdate(chgFormat);
    return true;
}

// --- Crystal and derived quantities ---

void TMeasurement::ApplyCrystal(double spacing, int energyMode)
{
    Crystal.SetSpacing(spacing);
    Crystal.SetEnergyMode(energyMode);
    LambdaChannel.BeginUpdate();
    EnergyChannel.BeginUpdate();
    LambdaChannel.ClearValues();
    EnergyChannel.ClearValues();
    if (Crystal.Spacing() > 0) {
        DeriveWavelengthRange();
        if (Crystal.EnergyMode() == emMolybdenum)
            EnergyChannel.SetMin(10);
        else if (Crystal.EnergyMode() == emCopper)
            EnergyChannel.SetMin(0);
        for (int row = 0; row < ThetaChannel.Count(); ++row)
            FillWavelengthRow(row);
    }
    LambdaChannel.EndUpdate(chgValues);
    EnergyChannel.EndUpdate(chgValues);
}

void TMeasurement::RecomputeAngleRows()
{
    const int rows = std::max(FRateChannels.MaxCount(), ThetaChannel.Count());
    if (rows == 0 || !ThetaChannel.HasValueAt(0))
        return;
    BeginChannelUpdate();
    for (int k = 1; k < rows; ++k)
        ThetaChannel.SetValueAt(k, FirstAngle() + k * AngleStep);
    LambdaChannel.ClearValues();
    EnergyChannel.ClearValues();
    for (int k = 0; k < rows; ++k)
        FillWavelengthRow(k);
    EndChannelUpdate(chgValues);
}

void TMeasurement::UChannelChange()
{
    Derive(UChannel, U1Channel, [](double u, double &result) {
        if (u == 0)
            return false;
        result = 1 / u;
        return true;
    });
}

void TMeasurement::ZChannelChange()
{
    Derive(ZChannel, Z1Channel, [](double z, double &result) {
        result = z;
        return true;
    });
}

void TMeasurement::LambdaKChannelChange()
{
    Derive(LambdaKChannel, LambdaK1Channel, [](double lambda, double &result) {
        if (!(lambda > 0))
            return false;
        result = 1 / std::sqrt(lambda);
        return true;
    });
}

// --- Clearing and state ---

void TTableErrors::Set(int row, double value, double sigma)
{
    // Kept as a file gives it back, so that a saved and loaded table tells
    // the same error to the last digit.
    if (sigma > 0 && std::isfinite(sigma) && std::isfinite(value))
        FErrors[row] = {value, ParseNumber(FormatGeneral(sigma))};
    else
        FErrors.erase(row);
}

std::optional<double> TTableErrors::At(const TChannel &column, int row) const
{
    const auto found = FErrors.find(row);
    if (found == FErrors.end())
        return std::nullopt;
    const double *value = column.FindValueAt(row);
    if (!value || *value != found->second.Value)
        return std::nullopt;
    return found->second.Sigma;
}

bool TTableErrors::Any(const TChannel &column) const
{
    for (const auto &[row, entry] : FErrors)
        if (At(column, row))
            return true;
    return false;
}

void TMeasurement::ClearChannels()
{
    StopMeasurement();
    LambdaMinErrors.Clear();
    LambdaKErrors.Clear();
    BeginChannelUpdate();
    for (int i = 0; i < FAllChannels.Count(); ++i)
        FAllChannels.Channel(i)->ClearValues();
    FTransChannels.Clear();
    FRateChannels.Clear();
    ResetRateTemplateRange();
    TransTemplateChannel.SetMax(100);
    ThetaChannel.SetMin(0);
    ThetaChannel.SetMax(61.5);
    EndChannelUpdate(chgValues);
}

bool TMeasurement::AnyFixedValues() const
{
    for (int i = 0; i < FAllChannels.Count(); ++i)
        if (FAllChannels.Channel(i)->Count() > 0)
            return true;
    return false;
}

bool TMeasurement::AnyRateValues() const
{
    for (int i = 0; i < FRateChannels.Count(); ++i)
        if (HoldsValues(*FRateChannels.Channel(i)))
            return true;
    return false;
}

bool TMeasurement::IsModified() const
{
    return FAllChannels.AnyModified() || FRateChannels.AnyModified() || FTransChannels.AnyModified();
}

void TMeasurement::SetModified(bool modified)
{
    FAllChannels.SetModified(modified);
    FRateChannels.SetModified(modified);
    FTransChannels.SetModified(modified);
}

void TMeasurement::BeginChannelUpdate()
{
    FAllChannels.BeginUpdate();
    FRateChannels.BeginUpdate();
    FTransChannels.BeginUpdate();
}

void TMeasurement::EndChannelUpdate(TChangedFlag kind)
{
    FAllChannels.EndUpdate(kind);
    FRateChannels.EndUpdate(kind);
    FTransChannels.EndUpdate(kind);
}

// --- What each tab shows ---

TChannel *TMeasurement::XChannel()
{
    if (Crystal.Spacing() <= 0)
        return &ThetaChannel;
    return Crystal.EnergyMode() == emAngular ? &LambdaChannel : &EnergyChannel;
}

QList<TChannel *> TMeasurement::TableColumns(int tab)
{
    QList<TChannel *> columns;
    switch (tab) {
    case etPlanck: columns << &UChannel << &LambdaMinChannel; break;
    case etMoseley: columns << &ZChannel << &LambdaKChannel; break;
    case etTransmission:
        columns << XChannel();
        for (int i = 0; i < FTransChannels.Count(); ++i)
            columns << FTransChannels.Channel(i);
        break;
    default:
        columns << XChannel();
        for (int i = 0; i < FRateChannels.Count(); ++i)
            columns << FRateChannels.Channel(i);
        break;
    }
    return columns;
}

TChannel *TMeasurement::DiagramXChannel(int tab)
{
    switch (tab) {
    case etPlanck: return &U1Channel;
    case etMoseley: return &Z1Channel;
    default: return XChannel();
    }
}

TChannel *TMeasurement::DiagramYChannel(int tab)
{
    switch (tab) {
    case etPlanck: return &LambdaMinChannel;
    case etTransmission: return &TransTemplateChannel;
    case etMoseley: return &LambdaK1Channel;
    default: return &RateTemplateChannel;
    }
}

std::vector<TCurveSlot> TMeasurement::CurveTable(int tab)
{
    std::vector<TCurveSlot> curves;
    TChannel *x = XChannel();
    const int n = FRateChannels.Count();
    for (int i = 0; i < n; ++i)
        curves.push_back({FRateChannels.Channel(i), x, tab == etBragg});
    for (int i = 0; i < n; ++i)
        curves.push_back({FRateChannels.Channel(i), x, false});
    curves.push_back({&LambdaMinChannel, &U1Channel, tab == etPlanck, true});
    for (int j = 0; j < FTransChannels.Count(); ++j)
        curves.push_back({FTransChannels.Channel(j), x, tab == etTransmission});
    curves.push_back({&LambdaK1Channel, &Z1Channel, tab == etMoseley, true});
    return curves;
}

void TMeasurement::AssignColumnColors()
{
    FRateChannels.SetDefaultColors();
    for (int j = 0; j < FTransChannels.Count(); ++j)
        FTransChannels.Channel(j)->SetColor(QColor::fromRgba(CurvePaletteColor(j + 1)));
}
