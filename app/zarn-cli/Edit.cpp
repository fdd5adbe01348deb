#include "Edit.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "Evaluate.h"
#include "Info.h"

#include "measurement/CrystalSettings.h"
#include "evaluation_core/EvaluationRecords.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "common/UnitStrings.h"

#include <map>
#include <utility>

namespace {

const char ViewUsage[] = R"(Usage: zarn-cli view FILE.ovx --tab Bragg|Planck|Transmission|Moseley

Makes FILE show the tab T, as selecting the tab in the window and saving
does: the file opens on that tab, and evaluations made with 'evaluate --save'
belong to it. The evaluations of the tab shown before stay in the file
with their curves; they are not shown on T and show again when that tab
is shown (the line printed says how many and which command shows them).
Marks without a curve show on every tab. FILE is replaced only once the
new file is complete.

Options:
  --tab NAME   the tab to show
  --help       this text

Wrong arguments exit with code 2, an unreadable file or one that cannot be
written with code 1.
)";

const char SetUsage[] = R"(Usage: zarn-cli set FILE.ovx --tab Bragg|Planck|Transmission|Moseley
                    --column NAME --values V1,V2,... [--from-row N]

Types values into a column of a tab's table, as typing them into the
window's table and saving does: V1 into row N (default 0, the first row),
V2 into the row below, and so on. An empty value (40,,47) erases its cell.
Numbers are written with '.'. The table's rules hold: the x column, which
follows from the angle grid, takes no values; a transmission is computed
from its rates and takes none either; a value goes into a row of the table
or into one of the two empty rows below it, as in the window. What follows
from the values is computed as the window does: 1/U from U in the Planck
table, the copy of Z and 1/√λ_K from Z and λ_K in the Moseley table, the
ranges of the rate columns on the Bragg tab. A value typed over loses the
standard error its evaluation gave it.

Example, the atomic numbers of the four foils Zr, Mo, Ag, In:
  zarn-cli set moseley.ovx --tab Moseley --column Z --values 40,42,47,49

Options:
  --tab NAME      the tab whose table holds the column (default Bragg)
  --column NAME   the column's symbol as the table shows it (Z, λ_K or &l_K,
                  U, R_0, ...)
  --values LIST   the values, separated by commas
  --from-row N    the row of the first value (from 0)
  --help          this text

Wrong arguments (also an unknown column or a value that is no number) exit
with code 2; a column that takes no values, a row beyond the table, an
unreadable file or one that cannot be written exit with code 1 and leave
the file as it was.
)";

const char DeleteUsage[] = R"(Usage: zarn-cli delete FILE.ovx --evaluation last|all
       zarn-cli delete FILE.ovx --tab Bragg|Planck|Transmission|Moseley --column NAME

Deletes what the window's "Delete Last Evaluation", "Delete All
Evaluations" and "Delete Column" delete, and saves the file (replaced only
once complete).

--evaluation last deletes the newest evaluation of the tab the file shows,
--evaluation all every evaluation of that tab (as in the window, those of
the other tabs stay; 'zarn-cli view' shows another tab). The diagram's
status line is cleared, as in the window.

--column deletes a column of the tab's table: a rate column with the first
transmission column, a transmission T_k with its rate column R_k; the rate
columns left are renamed R_0, R_1, ... and the transmissions computed anew
against R_0. The evaluations on the curves of deleted columns go with them.
A column of the Planck or Moseley table is cleared instead, since those
tables keep their columns. The x column cannot be deleted.

Options:
  --evaluation WHICH  last or all
  --tab NAME          the tab whose table holds the column (default Bragg)
  --column NAME       the column's symbol as the table shows it
  --help              this text

Wrong arguments (also an unknown column) exit with code 2; nothing to
delete, the x column, an unreadable file or one that cannot be written exit
with code 1 and leave the file as it was.
)";

const char CrystalUsage[] = R"(Usage: zarn-cli crystal FILE.ovx --crystal NaCl|LiF|2D|none [--energy 0|1|2]

Sets the crystal and the energy mode of a measurement file, as the
window's settings (F5, page "Crystal") and saving do: the wavelength nλ
and the energy E of every angle row are computed anew, and the 'Bragg' and
'Transmission' tabs show the rates against the quantity that follows:
the angle β in degrees without a crystal, nλ in pm with one in energy mode
0, the energy E in keV in mode 1 (Mo anode, up to 100 pm) or 2 (Cu anode,
up to 200 pm). The zoom window kept for 'Bragg' is reset, as in the window.
Evaluations already made on those tabs keep the numbers of the quantity they
were made in (the line printed says so).

Options:
  --crystal C   NaCl (2d = 564.02 pm), LiF (402.7 pm), the spacing 2d in pm,
                or none
  --energy M    0 angle or wavelength, 1 energy for a Mo anode, 2 for a Cu
                anode (needs a crystal); default 0
  --help        this text

Wrong arguments exit with code 2, an unreadable file or one that cannot be
written with code 1.
)";

// An error that ends the command with its exit code.
struct TFailure
{
    int Code;
    QString Text;
};

int Fail(const char *usage, const QString &command, const TFailure &failure)
{
    if (failure.Code == 2)
        return CliUsage(usage, command, failure.Text);
    PrintError(command + QStringLiteral(": ") + failure.Text);
    return failure.Code;
}

int TabOption(const TCliOptions &options)
{
    const QString name = options.Values.value(QStringLiteral("--tab"), QStringLiteral("Bragg"));
    const int tab = CliTabIndex(name);
    if (tab < 0)
        throw TFailure{2, QStringLiteral("unknown tab '%1'").arg(name)};
    return tab;
}

void Load(const QString &fileName, TMeasurement &m, TMeasurementView &view)
{
    try {
        LoadMeasurementFile(fileName, m, view);
    } catch (const EMeasurementFileError &e) {
        throw TFailure{1, QStringLiteral("Unable to open file '%1'. %2").arg(fileName, e.Reason())};
    }
    m.AssignColumnColors();
}

void Save(const QString &fileName, TMeasurement &m, const TMeasurementView &view)
{
    try {
        SaveMeasurementFile(fileName, m, view);
    } catch (const EMeasurementFileError &e) {
        throw TFailure{1, QStringLiteral("Unable to save file '%1'. %2").arg(fileName, e.Reason())};
    }
}

// The column of a tab's table that the name stands for: the symbol as the
// file stores it, as plain text ("λ_K"), or without the subscript marks.
TChannel *FindColumn(TMeasurement &m, int tab, const QString &name)
{
    for (TChannel *column : m.TableColumns(tab)) {
        const QString stored = column->Symbol();
        const QString plain = MarkupToPlainText(stored);
        if (name == stored || name == plain || name == StripUnderscores(stored) || name == StripUnderscores(plain))
            return column;
    }
    return nullptr;
}

TChannel &ColumnOption(TMeasurement &m, int tab, const QString &name)
{
    if (name.isEmpty())
        throw TFailure{2, QStringLiteral("--column is needed")};
    TChannel *column = FindColumn(m, tab, name);
    if (!column) {
        QStringList names;
        for (const TChannel *c : m.TableColumns(tab))
            names << MarkupToPlainText(c->Symbol());
        throw TFailure{2, QStringLiteral("no column '%1' on the tab '%2'; its table has %3")
                              .arg(name, CliTabName(tab), names.join(QStringLiteral(", ")))};
    }
    return *column;
}

QString Plain(const TChannel &channel)
{
    return MarkupToPlainText(channel.Symbol());
}

// Whether an evaluation record shows on the tab: its curve is visible there,
// or it has none (a curve index the diagram does not have counts as none).
bool ShowsOn(const QString &record, const std::vector<TCurveSlot> &curves, bool *readable = nullptr)
{
    try {
        const TEvaluationRecord r = ParseEvaluationRecord(record);
        if (readable)
            *readable = true;
        const int curve = r.Head.Curve;
        return curve < 0 || curve >= int(curves.size()) || curves[size_t(curve)].Visible;
    } catch (const EEvaluationRecordError &) {
        if (readable)
            *readable = false;
        return false;
    }
}

// Whether an evaluation record belongs to one curve (one that is drawn on
// one tab only).
bool OnCurve(const QString &record, int curves)
{
    try {
        const int curve = ParseEvaluationRecord(record).Head.Curve;
        return curve >= 0 && curve < curves;
    } catch (const EEvaluationRecordError &) {
        return false;
    }
}

QString Evaluations(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 evaluation") : QStringLiteral("%1 evaluations").arg(n);
}

double ParseValue(const QString &text, const QString &option)
{
    try {
        return ParseNumber(text.trimmed());
    } catch (const EZarnError &) {
        throw TFailure{2, QStringLiteral("%1 needs numbers, not '%2'").arg(option, text)};
    }
}

} // namespace

int RunView(const QStringList &args)
{
    const QString command = QStringLiteral("view");
    const TCliOptions options = ParseCliOptions(args, {QStringLiteral("--tab")}, {});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(ViewUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(ViewUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(ViewUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];
    try {
        if (!options.Values.contains(QStringLiteral("--tab")))
            throw TFailure{2, QStringLiteral("--tab is needed")};
        const int tab = TabOption(options);
        TMeasurement m;
        TMeasurementView view;
        Load(fileName, m, view);
        const int before = view.Tab;
        if (before == tab)
            return PrintLine(QStringLiteral("%1 shows the tab '%2' already").arg(fileName, CliTabName(tab))) ? 0 : 1;
        // What the former tab showed and the new one does not.
        const std::vector<TCurveSlot> formerCurves = m.CurveTable(before);
        const std::vector<TCurveSlot> newCurves = m.CurveTable(tab);
        qsizetype hidden = 0, shown = 0;
        for (const QString &record : view.EvaluationRecords) {
            const bool formerly = ShowsOn(record, formerCurves), now = ShowsOn(record, newCurves);
            hidden += formerly && !now;
            shown += !formerly && now && OnCurve(record, int(newCurves.size()));
        }
        view.Tab = tab;
        Save(fileName, m, view);
        QString line = QStringLiteral("%1 shows the tab '%2'").arg(fileName, CliTabName(tab));
        if (hidden > 0)
            line += QStringLiteral("; the %1 of '%2' stay in the file, not shown on '%3' ('zarn-cli view %4 --tab %2' "
                                   "shows them again)")
                        .arg(Evaluations(hidden), CliTabName(before), CliTabName(tab), fileName);
        if (shown > 0)
            line += QStringLiteral("; it shows the %1 made on '%2' before").arg(Evaluations(shown), CliTabName(tab));
        return PrintLine(line) ? 0 : 1;
    } catch (const TFailure &failure) {
        return Fail(ViewUsage, command, failure);
    }
}

int RunSet(const QStringList &args)
{
    const QString command = QStringLiteral("set");
    const TCliOptions options = ParseCliOptions(args,
                                                {QStringLiteral("--tab"), QStringLiteral("--column"),
                                                 QStringLiteral("--values"), QStringLiteral("--from-row")},
                                                {});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(SetUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(SetUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(SetUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];
    try {
        const int tab = TabOption(options);
        if (!options.Values.contains(QStringLiteral("--values")))
            throw TFailure{2, QStringLiteral("--values is needed")};
        const QStringList texts = options.Values.value(QStringLiteral("--values")).split(QLatin1Char(','));
        // Empty: the cell is erased.
        std::vector<std::optional<double>> values;
        for (const QString &text : texts)
            values.push_back(text.trimmed().isEmpty() ? std::nullopt
                                                      : std::optional(ParseValue(text, QStringLiteral("--values"))));
        int fromRow = 0;
        if (options.Values.contains(QStringLiteral("--from-row"))) {
            bool ok = false;
            fromRow = options.Values.value(QStringLiteral("--from-row")).toInt(&ok);
            if (!ok || fromRow < 0)
                throw TFailure{2, QStringLiteral("--from-row needs a row number from 0 on")};
        }

        TMeasurement m;
        TMeasurementView view;
        Load(fileName, m, view);
        TChannel &column = ColumnOption(m, tab, options.Values.value(QStringLiteral("--column")));
        if (m.FTransChannels.IndexOf(&column) >= 0)
            throw TFailure{1, QStringLiteral("'%1' is a transmission; transmissions are computed from their rates "
                                             "and take no typed values (set a rate column on the Bragg tab instead)")
                                  .arg(Plain(column))};
        if (!column.TabularEdit())
            throw TFailure{1, QStringLiteral("'%1' takes no typed values: it follows from the angle grid and the "
                                             "crystal")
                                  .arg(Plain(column))};
        // The table has a row for each value of its longest column and two
        // empty ones below, where new values are typed; every value typed
        // there makes the table longer.
        TChannels table(false);
        for (TChannel *c : m.TableColumns(tab))
            table.Add(c);
        if (fromRow > table.MaxCount() + 1)
            throw TFailure{1, QStringLiteral("row %1 lies beyond the table of '%2', whose rows end at %3 (the "
                                             "first empty row is %4)")
                                  .arg(fromRow)
                                  .arg(CliTabName(tab))
                                  .arg(table.MaxCount() + 1)
                                  .arg(table.MaxCount())};
        int row = fromRow;
        for (const std::optional<double> &value : values) {
            try {
                if (value)
                    column.SetValueAt(row, *value);
                else if (row < column.Count())
                    column.ClearValueAt(row);
            } catch (const EZarnError &e) {
                throw TFailure{1, QStringLiteral("row %1 of '%2' does not take %3: %4")
                                      .arg(row)
                                      .arg(Plain(column), value ? FormatGeneral(*value) : QStringLiteral("an erasure"),
                                           e.Message())};
            }
            ++row;
        }
        if (tab == etBragg)
            m.ResetRateChannels();
        Save(fileName, m, view);
        SetDecimalSeparator(QLatin1Char('.'));
        QStringList shown;
        for (const std::optional<double> &value : values)
            shown << (value ? FormatGeneral(*value) : QStringLiteral("(erased)"));
        const QString rows = values.size() == 1 ? QStringLiteral("row %1").arg(fromRow)
                                                : QStringLiteral("rows %1..%2").arg(fromRow).arg(row - 1);
        return PrintLine(QStringLiteral("%1: %2 set to %3; saved to %4")
                             .arg(Plain(column), rows, shown.join(QStringLiteral(", ")), fileName))
                   ? 0
                   : 1;
    } catch (const TFailure &failure) {
        return Fail(SetUsage, command, failure);
    }
}

int RunDelete(const QStringList &args)
{
    const QString command = QStringLiteral("delete");
    const TCliOptions options =
        ParseCliOptions(args, {QStringLiteral("--evaluation"), QStringLiteral("--tab"), QStringLiteral("--column")}, {});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(DeleteUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(DeleteUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(DeleteUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];
    try {
        const bool evaluation = options.Values.contains(QStringLiteral("--evaluation"));
        const bool column = options.Values.contains(QStringLiteral("--column"));
        if (evaluation == column)
            throw TFailure{2, QStringLiteral("either --evaluation last|all or --column NAME is needed")};
        if (evaluation && options.Values.contains(QStringLiteral("--tab")))
            throw TFailure{2,
                           QStringLiteral("--evaluation deletes on the tab the file shows; --tab goes with --column")};
        const QString which = options.Values.value(QStringLiteral("--evaluation"));
        if (evaluation && which != QLatin1String("last") && which != QLatin1String("all"))
            throw TFailure{2, QStringLiteral("--evaluation is last or all, not '%1'").arg(which)};
        const int tab = column ? TabOption(options) : etBragg;

        TMeasurement m;
        TMeasurementView view;
        Load(fileName, m, view);

        if (evaluation) {
            // As the window's commands: the evaluations the tab shows. Records
            // the window could not read are left as they stand.
            const std::vector<TCurveSlot> curves = m.CurveTable(view.Tab);
            QList<qsizetype> shown;
            for (qsizetype i = 0; i < view.EvaluationRecords.size(); ++i)
                if (ShowsOn(view.EvaluationRecords[i], curves))
                    shown << i;
            if (shown.isEmpty())
                throw TFailure{1, QStringLiteral("the tab '%1' shows no evaluation%2")
                                      .arg(CliTabName(view.Tab),
                                           view.EvaluationRecords.isEmpty()
                                               ? QString()
                                               : QStringLiteral(" (those in the file belong to other tabs: "
                                                                "'zarn-cli view' shows another tab)"))};
            const qsizetype deleted = which == QLatin1String("last") ? 1 : shown.size();
            for (qsizetype k = 0; k < deleted; ++k)
                view.EvaluationRecords.removeAt(shown[shown.size() - 1 - k]);
            view.StatusLine.clear();
            Save(fileName, m, view);
            const qsizetype left = view.EvaluationRecords.size();
            return PrintLine(QStringLiteral("%1 of the tab '%2' deleted, %3 left in the file; saved to %4")
                                 .arg(Evaluations(deleted), CliTabName(view.Tab), QString::number(left), fileName))
                       ? 0
                       : 1;
        }

        TChannel &channel = ColumnOption(m, tab, options.Values.value(QStringLiteral("--column")));
        const QString name = Plain(channel);
        const QList<TChannel *> freed = m.ColumnsFreedWith(&channel);
        QStringList freedNames;
        for (const TChannel *c : freed)
            freedNames << Plain(*c);
        // The curves before, each by its y column and its place among that
        // column's curves (a rate column has two).
        auto curveKeys = [&m] {
            std::vector<std::pair<const TChannel *, int>> keys;
            std::map<const TChannel *, int> seen;
            for (const TCurveSlot &slot : m.CurveTable(etBragg))
                keys.emplace_back(slot.YChannel, seen[slot.YChannel]++);
            return keys;
        };
        const auto before = curveKeys();
        if (!m.DeleteColumn(&channel))
            throw TFailure{1, QStringLiteral("'%1' is the x column of the tab '%2', which follows from the angle "
                                             "grid; it cannot be deleted")
                                  .arg(name, CliTabName(tab))};
        const auto after = curveKeys();
        // Each evaluation follows its curve to its new place; those on the
        // curves of deleted columns go with them.
        QStringList records;
        qsizetype dropped = 0;
        for (const QString &record : view.EvaluationRecords) {
            TEvaluationRecord r;
            try {
                r = ParseEvaluationRecord(record);
            } catch (const EEvaluationRecordError &) {
                records << record;
                continue;
            }
            const int curve = r.Head.Curve;
            if (curve < 0 || curve >= int(before.size())) {
                records << record;
                continue;
            }
            const auto key = before[size_t(curve)];
            int place = -1;
            for (size_t k = 0; k < after.size(); ++k)
                if (after[k] == key && !freed.contains(const_cast<TChannel *>(key.first)))
                    place = int(k);
            if (place < 0) {
                ++dropped;
                continue;
            }
            if (place == curve) {
                records << record;
                continue;
            }
            r.Head.Curve = place;
            records << EvaluationRecordText(r);
        }
        view.EvaluationRecords = records;
        if (dropped > 0)
            view.StatusLine.clear();
        Save(fileName, m, view);
        QString line = freed.isEmpty() ? QStringLiteral("%1 cleared").arg(name)
                                       : QStringLiteral("%1 deleted").arg(freedNames.join(QStringLiteral(" and ")));
        if (dropped > 0)
            line += QStringLiteral(", with the %1 on its curves").arg(Evaluations(dropped));
        return PrintLine(line + QStringLiteral("; saved to %1").arg(fileName)) ? 0 : 1;
    } catch (const TFailure &failure) {
        return Fail(DeleteUsage, command, failure);
    }
}

int RunCrystal(const QStringList &args)
{
    const QString command = QStringLiteral("crystal");
    const TCliOptions options = ParseCliOptions(args, {QStringLiteral("--crystal"), QStringLiteral("--energy")}, {});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(CrystalUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(CrystalUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(CrystalUsage, command, QStringLiteral("one measurement file is needed"));
    const QString fileName = options.Plain[0];
    try {
        if (!options.Values.contains(QStringLiteral("--crystal")))
            throw TFailure{2, QStringLiteral("--crystal is needed")};
        const QString crystal = options.Values.value(QStringLiteral("--crystal"));
        double spacing = 0;
        if (crystal.compare(QLatin1String("NaCl"), Qt::CaseInsensitive) == 0) {
            spacing = NaClSpacing;
        } else if (crystal.compare(QLatin1String("LiF"), Qt::CaseInsensitive) == 0) {
            spacing = LiFSpacing;
        } else if (crystal.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
            try {
                spacing = ParseNumber(crystal);
            } catch (const EZarnError &) {
                spacing = -1;
            }
            if (!(spacing > 0) || spacing > 1e6)
                throw TFailure{2, QStringLiteral("--crystal: NaCl, LiF, a spacing in pm or none, not '%1'").arg(crystal)};
        }
        bool ok = true;
        const int energy = options.Values.value(QStringLiteral("--energy"), QStringLiteral("0")).toInt(&ok);
        if (!ok || energy < emAngular || energy > emCopper)
            throw TFailure{2, QStringLiteral("--energy must be 0, 1 or 2")};
        if (energy != emAngular && spacing == 0)
            throw TFailure{2, QStringLiteral("--energy %1 needs a crystal").arg(energy)};

        TMeasurement m;
        TMeasurementView view;
        Load(fileName, m, view);
        const TChannel *formerX = m.XChannel();
        m.ApplyCrystal(spacing, energy);
        const TChannel *x = m.XChannel();
        // The x axis of 'Bragg' may now be another quantity: a zoom kept for
        // the former one would show an arbitrary stretch of the new one.
        if (x != formerX)
            view.Zoom[etBragg] = TZoomWindow{};
        qsizetype onX = 0;
        if (x != formerX) {
            std::vector<TCurveSlot> curves = m.CurveTable(etBragg);
            const std::vector<TCurveSlot> trans = m.CurveTable(etTransmission);
            for (const QString &record : view.EvaluationRecords)
                onX += OnCurve(record, int(curves.size())) && (ShowsOn(record, curves) || ShowsOn(record, trans));
        }
        Save(fileName, m, view);
        SetDecimalSeparator(QLatin1Char('.'));
        QString line =
            QStringLiteral("%1: %2, x axis of 'Bragg' and 'Transmission': %3")
                .arg(fileName,
                     spacing > 0 ? QStringLiteral("2d = %1 pm, energy mode %2").arg(FormatGeneral(spacing)).arg(energy)
                                 : QStringLiteral("no crystal"),
                     CliAxisText(m, etBragg));
        if (onX > 0)
            line += QStringLiteral("; the %1 on 'Bragg' and 'Transmission' keep the numbers of %2")
                        .arg(Evaluations(onX), QStringLiteral("%1 %2").arg(MarkupToPlainText(formerX->Symbol()),
                                                                           MarkupToPlainText(formerX->Units())));
        return PrintLine(line) ? 0 : 1;
    } catch (const TFailure &failure) {
        return Fail(CrystalUsage, command, failure);
    }
}
