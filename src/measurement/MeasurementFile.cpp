#include "measurement/MeasurementFile.h"

#include "measurement/BraggParams.h"
#include "common/NamedFiles.h"
#include "common/NumberText.h"
#include "common/RegularFile.h"
#include "common/Windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>


namespace {

const QString Magic = QStringLiteral("OV01");

// Every rate column costs a channel of its own and one for its transmission,
// some kilobytes together, however few values it holds. Nobody records that
// many scans (more than a day of unattended recording of the shortest
// ones); a block header that claims more is broken and must not make the
// reader allocate for it.
constexpr int MaxColumns = 1 << 12;

// The rows of the widest scan: from -360 to 360 degrees in steps of 0.1.
// Each row costs an angle (and a wavelength and an energy with a crystal)
// also when the file holds no value in it.
constexpr int MaxAngleRows = 7201;

// The Planck and the Moseley table are read into their first two channels;
// a third column holds the standard errors of λ_min and λ_K where their
// evaluations gave one ("NAN" elsewhere). A reader that takes two columns
// passes over it.
constexpr int TableColumns = 3;

// A record line other than the rows of a data block: a line of a channel
// header, a scan line, the status line, an evaluation. Zarn writes them
// with a few dozen bytes; a line beyond this is no record, and reading it
// as text would cost several times its size.
constexpr qsizetype MaxRecordLength = 64 * 1024;

// Evaluations are drawn into the diagram one by one.
constexpr qsizetype MaxEvaluations = 1 << 16;

// Two series on one grid start less than a full turn of the goniometer apart.
constexpr double MaxAngleDistance = 360;

// The texts that say why a file could not be read or written.
struct TFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(MeasurementFile)
};

// The writers of the channels end their lines with LF; the file has CR LF.
class TCrLfDevice final : public QIODevice
{
public:
    explicit TCrLfDevice(QIODevice &target) : FTarget(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        FBuffer.resize(0);
        const char *end = data + size;
        FBuffer.reserve(size + std::count(data, end, '\n'));
        for (const char *p = data; p < end;) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *stop = lf ? lf : end;
            FBuffer.append(p, stop - p);
            if (!lf)
                break;
            FBuffer.append("\r\n", 2);
            p = lf + 1;
        }
        // A full disk shows first as a short write; the next one fails.
        for (qint64 done = 0; done < FBuffer.size();) {
            const qint64 n = FTarget.write(FBuffer.constData() + done, FBuffer.size() - done);
            if (n <= 0)
                return -1;
            done += n;
            FWritten += n;
        }
        return size;
    }

public:
    qint64 Written() const { return FWritten; }

private:
    QIODevice &FTarget;
    QByteArray FBuffer;
    qint64 FWritten = 0;
};

// A record text is one line; a line break inside would shift every record
// after it.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QStringList Fields(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

void WriteHeaderOf(QTextStream &out, const TChannel &channel)
{
    QString text;
    {
        QTextStream header(&text);
        channel.WriteHeader(header);
    }
    out << Windows1252AsLatin1(text);
}

// The file carries the angle of the first row as the Min of the angle
// header; a copy takes it, so the channel itself never changes for a save.
// Without data rows the file has no first row (loading it creates none), and
// the header carries the axis as it is.
void WriteAngleHeader(QTextStream &out, const TChannel &theta, bool dataRows)
{
    if (!dataRows || !theta.HasValueAt(0)) {
        WriteHeaderOf(out, theta);
        return;
    }
    TChannel copy;
    copy.AssignFormat(theta);
    copy.Setdt(theta.dt());
    copy.SetAutoUnitFactor(theta.AutoUnitFactor());
    copy.SetMin(theta.ValueAt(0));
    WriteHeaderOf(out, copy);
}

// A data block goes to the device as bytes, past the text stream: it is
// nearly all of a file, and the stream would widen every byte to a QChar and
// encode it back. False when the device failed.
bool WriteBlock(QTextStream &out, QIODevice &device, const TChannels &channels, int first, int n)
{
    out.flush();
    QByteArray bytes;
    channels.WriteValues(bytes, first, n);
    return device.write(bytes) == bytes.size();
}

// A table's block: its two columns, and a third with the standard errors of
// the second when any of its values has one.
bool WriteTable(QTextStream &out, QIODevice &device, const TChannels &table, const TTableErrors &errors)
{
    const TChannel &values = *table.Channel(1);
    if (!errors.Any(values))
        return WriteBlock(out, device, table, 0, 2);
    // The table's few rows are copied: the list for writing listens to its channels.
    TChannels columns(true);
    for (int j = 0; j < 3; ++j)
        columns.Add(new TChannel);
    const int rows = table.MaxCount();
    for (int row = 0; row < rows; ++row) {
        for (int j = 0; j < 2; ++j)
            if (const double *v = table.Channel(j)->FindValueAt(row))
                columns.Channel(j)->SetValueAt(row, *v);
        if (const std::optional<double> sigma = errors.At(values, row))
            columns.Channel(2)->SetValueAt(row, *sigma);
    }
    return WriteBlock(out, device, columns, 0, 3);
}

void WriteScanLine(QTextStream &out, const TChannel &column)
{
    out << FormatGeneral(column.dt()) << ' ';
    if (const auto *params = dynamic_cast<const TBraggParams *>(column.AttachedObject()))
        out << FormatGeneral(params->U) << ' ' << FormatGeneral(params->I) << ' ' << FormatGeneral(params->dt) << ' '
            << FormatGeneral(params->dBeta);
    out << '\n';
}

// --- Reading ---

struct TScanLine
{
    double Voltage = 0;
    bool HasParams = false;
    double U = 0, I = 0, GateTime = 0, AngleStep = 0;
};

// A data block read into channels of its own, which the measurement later
// adopts without copying a value.
struct TBlock
{
    std::vector<std::unique_ptr<TChannel>> Columns;
    int Rows = 0;
};

// Everything a file holds, read and checked before the measurement changes.
struct TFileContents
{
    std::array<QString, 4> Headers; // angle, wavelength, energy, rate template
    TBlock Rates;
    std::vector<TScanLine> Scans;
    TCrystalSettings Crystal;
    TBlock Planck, Moseley;
    TMeasurementView View;
    std::vector<TLongEvaluation> LongEvaluations;
};

// A channel list that gives up the channels a data block created in it, so
// that the measurement adopts them with their values.
class TBlockChannels final : public TChannels
{
public:
    TBlockChannels() : TChannels(true) {}
    // The last channel: taking from the back moves nothing.
    std::unique_ptr<TChannel> TakeLast()
    {
        TChannel *channel = Extract(Count() - 1);
        channel->SetListener(this, nullptr);
        return std::unique_ptr<TChannel>(channel);
    }
};

void ReadHeaderFrom(TChannel &channel, QString text)
{
    QTextStream in(&text, QIODevice::ReadOnly);
    channel.ReadHeader(in);
}

class TFileReader
{
    Q_DECLARE_TR_FUNCTIONS(MeasurementFile)

public:
    // The file is read whole, so that the data blocks are read where they
    // stand; but of a file that is no measurement nothing past the bytes
    // that show it (it may be huge, or a device without end).
    explicit TFileReader(QIODevice &device)
        : FBytes([&device] {
              const QByteArray start = device.peek(Magic.size());
              return start == Magic.toLatin1() ? device.readAll() : start;
          }())
    {}

    [[noreturn]] static void Unreadable(const QString &what) { throw EMeasurementFileError(QString(), what); }

    [[noreturn]] static void Truncated() { Unreadable(tr("The file ends before its records are complete.")); }

    // The next line without its line end (LF or CR LF), as bytes; false at
    // the end of the file. A record line (all but the rows of a data block)
    // is looked for only as far as a record can reach; a longer line is
    // refused before it costs anything, unless `tooLong` takes it, which
    // then skips it.
    bool NextLine(QByteArrayView &line, bool record = true, bool *tooLong = nullptr)
    {
        if (FAt >= FBytes.size())
            return false;
        const qsizetype rest = FBytes.size() - FAt;
        const qsizetype reach = record ? std::min(rest, MaxRecordLength + 2) : rest; // CR LF behind it
        const char *start = FBytes.constData() + FAt;
        const char *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(reach)));
        qsizetype length = lf ? lf - start : reach;
        const qsizetype text = length > 0 && start[length - 1] == '\r' ? length - 1 : length;
        if (record && (text > MaxRecordLength || (!lf && reach < rest))) {
            if (!tooLong)
                Unreadable(tr("A line is longer than any record of a measurement file."));
            *tooLong = true;
            lf = static_cast<const char *>(std::memchr(start, '\n', size_t(rest)));
            length = lf ? lf - start : rest;
        }
        line = QByteArrayView(start, length);
        FAt += lf ? length + 1 : length;
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }

    QByteArrayView RawLine()
    {
        QByteArrayView line;
        if (!NextLine(line))
            Truncated();
        return line;
    }

    QString Line() { return DecodeWindows1252(RawLine()); }

    static double Real(const QString &token, const QString &what)
    {
        try {
            return ParseNumber(token);
        } catch (const EConvertError &) {
            Unreadable(what);
        }
    }

    static int Integer(const QString &token, const QString &what)
    {
        bool ok = false;
        const int value = token.toInt(&ok);
        if (!ok)
            Unreadable(what);
        return value;
    }

    QString Header()
    {
        QString text;
        for (int line = 0; line < 4; ++line)
            text += Line() + QLatin1Char('\n');
        return text;
    }

    // A data block: its "c r" line and exactly r rows, handed to the block
    // reader of the channels as they stand. Of more than `maxRows` rows it
    // is refused; only its first `columns` columns are read.
    TBlock Block(const QString &what, int maxRows = std::numeric_limits<int>::max(), int columns = MaxColumns)
    {
        const qsizetype first = FAt;
        const QStringList head = Fields(QString::fromLatin1(RawLine()));
        bool okC = false, okR = false;
        const int c = head.size() == 2 ? head[0].toInt(&okC) : -1;
        const int r = head.size() == 2 ? head[1].toInt(&okR) : -1;
        if (!okC || !okR || c < 0 || r < 0 || c > MaxColumns || r > maxRows)
            Unreadable(what);
        // Every column has a line of its own behind the block (a scan line,
        // or the records after the tables) of a byte at least, and every row
        // a cell of at least a byte in each column ("NAN" and a tab where it
        // holds no value). A header that claims more than the file holds
        // would make the reader create channels and value blocks for nothing.
        if (c > FBytes.size() - FAt)
            Unreadable(what);
        const qsizetype rowsStart = FAt;
        QByteArrayView row;
        for (int k = 0; k < r; ++k)
            if (!NextLine(row, false))
                Truncated();
        if (qint64(c) * r > FAt - rowsStart)
            Unreadable(what);
        TBlockChannels channels;
        for (int j = std::min(c, columns); j > 0; --j)
            channels.Add(new TChannel);
        try {
            channels.ReadValues(QByteArrayView(FBytes).sliced(first, FAt - first), 0, false, 0, 1);
        } catch (const EConvertError &) {
            Unreadable(what);
        }
        TBlock block;
        block.Rows = r;
        block.Columns.resize(size_t(channels.Count()));
        for (size_t j = block.Columns.size(); j-- > 0;)
            block.Columns[j] = channels.TakeLast();
        return block;
    }

    TScanLine Scan()
    {
        const QStringList fields = Fields(Line());
        const QString what = tr("Unreadable scan line.");
        TScanLine scan;
        if (fields.isEmpty())
            Unreadable(what);
        scan.Voltage = Real(fields[0], what);
        // The parameters are read whenever they are there, also for a scan
        // without tube voltage, so that no scan loses them.
        if (fields.size() >= 5) {
            scan.HasParams = true;
            scan.U = Real(fields[1], what);
            scan.I = Real(fields[2], what);
            scan.GateTime = Real(fields[3], what);
            scan.AngleStep = Real(fields[4], what);
        } else if (scan.Voltage > 0) {
            Unreadable(what);
        }
        return scan;
    }

    TZoomWindow Zoom()
    {
        const QStringList fields = Fields(Line());
        const QString what = tr("Unreadable zoom window.");
        if (fields.size() < 4)
            Unreadable(what);
        return {Real(fields[0], what), Real(fields[1], what), Real(fields[2], what), Real(fields[3], what)};
    }

    void Rest(TFileContents &file)
    {
        // Taken as "no crystal", an unreadable line would lose 2d with the
        // next save.
        if (!file.Crystal.FromFileLine(Line()))
            Unreadable(tr("Unreadable crystal line."));
        file.Planck = Block(tr("Unreadable Planck table."), std::numeric_limits<int>::max(), TableColumns);
        file.Moseley = Block(tr("Unreadable Moseley table."), std::numeric_limits<int>::max(), TableColumns);
        for (TZoomWindow &zoom : file.View.Zoom)
            zoom = Zoom();
        const int tab = Integer(Line().trimmed(), tr("Unreadable tab index."));
        file.View.Tab = tab >= 0 && tab < ExperimentTabCount ? tab : etBragg;

        const QString display = Line();
        const qsizetype blank = display.indexOf(QLatin1Char(' '));
        file.View.DisplayFlags = Integer(blank < 0 ? display : display.left(blank), tr("Unreadable display options."));
        // Taken as the writer gives it back (a lone CR inside is a blank), so
        // that the next save writes what this one does.
        const QString status = OneLine(display.mid(blank < 0 ? display.size() : blank + 1));
        qsizetype lead = 0;
        while (lead < status.size() && status[lead] == QLatin1Char(' '))
            ++lead;
        file.View.StatusLine = status.mid(lead);

        const int evaluations = Integer(Line().trimmed(), tr("Unreadable evaluation block."));
        if (evaluations < 0)
            Unreadable(tr("Unreadable evaluation block."));
        // A record the evaluations cannot read costs only that record, so a
        // block that ends early keeps the records it has, and a line too long
        // for a record is left out.
        QByteArrayView record;
        bool tooLong = false;
        for (int e = 0; e < evaluations && NextLine(record, true, &tooLong); ++e) {
            if (std::exchange(tooLong, false)) {
                file.LongEvaluations.push_back({e, record.size()});
                continue;
            }
            // Each record held costs a string of its own, also an empty one.
            if (file.View.EvaluationRecords.size() == MaxEvaluations)
                Unreadable(tr("Unreadable evaluation block."));
            file.View.EvaluationRecords << DecodeWindows1252(record);
        }
    }

    // Reads the file up to its scan lines, and on when `whole`.
    TFileContents Read(bool whole)
    {
        QByteArrayView magic;
        bool tooLong = false;
        if (!NextLine(magic, true, &tooLong) || tooLong || magic != Magic.toLatin1())
            Unreadable(tr("Invalid File Format."));
        TFileContents file;
        for (QString &header : file.Headers)
            header = Header();
        file.Rates = Block(tr("Unreadable data block."), MaxAngleRows);
        // Every row from the first angle on is created: an angle no
        // goniometer reaches is a broken header, not a reason to show a grid
        // of absurd angles or to allocate millions of empty rows.
        if (file.Rates.Rows > 0) {
            TChannel angle;
            ReadHeaderFrom(angle, file.Headers[0]);
            if (!IsGoniometerAngle(angle.Min()))
                Unreadable(tr("Unreadable angle header."));
        }
        for (size_t j = 0; j < file.Rates.Columns.size(); ++j)
            file.Scans.push_back(Scan());
        if (whole)
            Rest(file);
        return file;
    }

private:
    const QByteArray FBytes;
    qsizetype FAt = 0; // where the next line starts
};

// The table's third column: the errors of the values in its second.
void CopyErrors(const TBlock &block, const TChannel &values, TTableErrors &errors)
{
    errors.Clear();
    if (block.Columns.size() < 3)
        return;
    const TChannel &source = *block.Columns[2];
    for (int row = 0; row < source.Count(); ++row)
        if (source.HasValueAt(row) && values.HasValueAt(row))
            errors.Set(row, values.ValueAt(row), source.ValueAt(row));
}

void CopyValues(const TBlock &block, int column, TChannel &target)
{
    if (column >= int(block.Columns.size()))
        return;
    const TChannel &source = *block.Columns[size_t(column)];
    for (int row = 0; row < source.Count(); ++row)
        if (source.HasValueAt(row))
            target.SetValueAt(row, source.ValueAt(row));
}

int RoundEven(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

// A file's rate template shown logarithmically where the present one is
// linear, or the other way round: its range in the present representation.
void ConvertTemplateRange(TChannel &fileTemplate, bool presentLog)
{
    const double min = fileTemplate.Min(), max = fileTemplate.Max();
    if (fileTemplate.LogScale() && !presentLog) {
        fileTemplate.SetMin(std::pow(10.0, min));
        fileTemplate.SetMax(std::pow(10.0, max));
    } else if (!fileTemplate.LogScale() && presentLog) {
        fileTemplate.SetMin(min <= 0.1 ? -1 : std::log10(min));
        fileTemplate.SetMax(max > 10 ? std::log10(max) : 1);
    }
}

TLoadReport Apply(TFileContents &file, TMeasurement &m, TMeasurementView &view)
{
    TLoadReport report;
    report.FirstNewColumn = m.FRateChannels.Count();
    report.InAddition = report.FirstNewColumn > 0;
    report.NewColumns = int(file.Rates.Columns.size());

    if (!report.InAddition) {
        m.ClearChannels();
        ReadHeaderFrom(m.ThetaChannel, file.Headers[0]);
        // Without rows the file has no grid: an empty measurement stays
        // empty instead of showing a lone angle row.
        if (file.Rates.Rows > 0)
            m.ExtendAngleAxis(m.ThetaChannel.Max(), m.ThetaChannel.Min());
        ReadHeaderFrom(m.LambdaChannel, file.Headers[1]);
        ReadHeaderFrom(m.EnergyChannel, file.Headers[2]);
        ReadHeaderFrom(m.RateTemplateChannel, file.Headers[3]);
    } else {
        TChannel &dummy = m.DummyChannel;
        ReadHeaderFrom(dummy, file.Headers[0]);
        // A file without rows has nothing to place on the grid; its angle
        // must not move the present rows.
        if (file.Rates.Rows > 0) {
            // The rows between the two first angles are created for every
            // column: an angle no goniometer reaches is a broken header, not
            // a reason to allocate millions of empty rows.
            if (m.ThetaChannel.HasValueAt(0) && !(std::fabs(dummy.Min() - m.FirstAngle()) <= MaxAngleDistance))
                throw EMeasurementFileError(QString(), TFileTexts::tr("Unreadable angle header."));
            m.ExtendAngleAxis(dummy.Max(), dummy.Min());
            if (m.FirstAngle() < dummy.Min())
                report.RowOffset = RoundEven((dummy.Min() - m.FirstAngle()) * 10);
        }
        for (int h = 1; h < 4; ++h)
            ReadHeaderFrom(dummy, file.Headers[size_t(h)]);
        TChannel &present = m.RateTemplateChannel;
        ConvertTemplateRange(dummy, present.LogScale());
        if (dummy.Min() < present.Min())
            present.SetMin(dummy.Min());
        if (dummy.Max() > present.Max())
            present.SetMax(dummy.Max());
    }

    for (size_t j = 0; j < file.Rates.Columns.size(); ++j) {
        std::unique_ptr<TChannel> values = std::move(file.Rates.Columns[j]);
        if (report.RowOffset > 0)
            values->Shift(report.RowOffset);
        TChannel *column = m.AddRateColumn(std::move(values));
        // Loaded columns follow the template's range only through the
        // explicit re-ranging below, like columns whose scan has ended.
        column->OnOutOfRange = nullptr;
        const TScanLine &scan = file.Scans[j];
        if (scan.Voltage > 0)
            column->Setdt(scan.Voltage);
        if (scan.HasParams) {
            column->SetAttachedObject(std::make_unique<TBraggParams>(scan.U, scan.I, scan.GateTime, scan.AngleStep));
            column->SetDec(RateDecimalsForGateTime(scan.GateTime));
        }
    }
    m.RateOutOfRange(nullptr, m.RateTemplateChannel.Min(), m.RateTemplateChannel.Max());

    for (int i = m.FTransChannels.Count(); i <= m.FRateChannels.Count() - 2; ++i) {
        TChannel *column = m.AddTransColumn();
        m.ComputeTransColumn(i + 1);
        column->OnOutOfRange = nullptr;
    }

    if (!report.InAddition) {
        m.ApplyCrystal(file.Crystal.Spacing(), file.Crystal.EnergyMode());
        CopyValues(file.Planck, 0, m.UChannel);
        CopyValues(file.Planck, 1, m.LambdaMinChannel);
        CopyValues(file.Moseley, 0, m.ZChannel);
        CopyValues(file.Moseley, 1, m.LambdaKChannel);
        CopyErrors(file.Planck, m.LambdaMinChannel, m.LambdaMinErrors);
        CopyErrors(file.Moseley, m.LambdaKChannel, m.LambdaKErrors);
        view = file.View;
        report.LongEvaluations = file.LongEvaluations;
    }
    m.RecomputeAngleRows();
    return report;
}

[[noreturn]] void RaiseSystemError(const QString &fileName, int error)
{
    throw EMeasurementFileError(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

[[noreturn]] void RaiseNotRegular(const QString &fileName)
{
    throw EMeasurementFileError(fileName, TFileTexts::tr("This is not a regular file."));
}

// Opens a file for reading only when it is a regular one (see RegularFile.h).
void OpenMeasurementFile(QFile &file, const QString &fileName)
{
    const TRegularFileOpen opened = OpenRegularFile(file, fileName);
    switch (opened.Result) {
    case TRegularFileResult::Opened: return;
    case TRegularFileResult::NotRegular:
    case TRegularFileResult::TooLarge: RaiseNotRegular(fileName);
    case TRegularFileResult::Failed:
        if (opened.Error != 0)
            RaiseSystemError(fileName, opened.Error);
        throw EMeasurementFileError(fileName, file.errorString());
    }
}

} // namespace

EMeasurementFileError::EMeasurementFileError(const QString &fileName, const QString &reason)
    : EZarnError(fileName.isEmpty() ? reason : fileName + QStringLiteral(": ") + reason), FFileName(fileName),
      FReason(reason)
{}

qint64 WriteMeasurement(QIODevice &device, const TMeasurement &m, const TMeasurementView &view)
{
    TCrLfDevice crlf(device);
    QTextStream out(&crlf);
    out.setEncoding(QStringConverter::Latin1);
    const QChar blank = QLatin1Char(' ');

    out << Magic << '\n';
    WriteAngleHeader(out, m.ThetaChannel, m.FRateChannels.MaxCount() > 0);
    WriteHeaderOf(out, m.LambdaChannel);
    WriteHeaderOf(out, m.EnergyChannel);
    WriteHeaderOf(out, m.RateTemplateChannel);
    bool written = WriteBlock(out, crlf, m.FRateChannels, 0, m.FRateChannels.Count());
    for (int i = 0; i < m.FRateChannels.Count(); ++i)
        WriteScanLine(out, *m.FRateChannels.Channel(i));
    out << m.Crystal.ToFileLine() << '\n';
    written = WriteTable(out, crlf, m.FPlanckChannels, m.LambdaMinErrors) && written;
    written = WriteTable(out, crlf, m.FMoseleyChannels, m.LambdaKErrors) && written;
    for (const TZoomWindow &zoom : view.Zoom)
        out << FormatGeneral(zoom.XMin) << blank << FormatGeneral(zoom.XMax) << blank << FormatGeneral(zoom.YMin)
            << blank << FormatGeneral(zoom.YMax) << '\n';
    out << view.Tab << '\n';
    out << view.DisplayFlags << blank << Windows1252AsLatin1(OneLine(view.StatusLine)) << '\n';
    out << view.EvaluationRecords.size() << '\n';
    for (const QString &record : view.EvaluationRecords)
        out << Windows1252AsLatin1(OneLine(record)) << '\n';
    out.flush();
    if (!written || out.status() != QTextStream::Ok)
        throw EMeasurementFileError(QString(), device.errorString().isEmpty()
                                                   ? TFileTexts::tr("The file cannot be written.")
                                                   : device.errorString());
    return crlf.Written();
}

void SaveMeasurementFile(const QString &fileName, TMeasurement &measurement, const TMeasurementView &view)
{
    TSaveFile file(fileName);
    // Unbuffered, so that every short write of a full disk reaches the
    // writer, which then fails on the next one; a buffered file would take
    // the short write for success and commit a cut-off file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EMeasurementFileError(fileName, file.errorString());
    qint64 written = 0;
    try {
        written = WriteMeasurement(file.Device(), measurement, view);
    } catch (const EMeasurementFileError &e) {
        file.cancelWriting();
        throw EMeasurementFileError(fileName, e.Reason());
    }
    if (file.size() != written) {
        file.cancelWriting();
        throw EMeasurementFileError(fileName, TFileTexts::tr("The file cannot be written."));
    }
    if (!file.commit())
        throw EMeasurementFileError(fileName, file.errorString());
    measurement.SetModified(false);
}

TLoadReport ReadMeasurement(QIODevice &device, TMeasurement &measurement, TMeasurementView &view, const QString &fileName)
{
    TFileContents file;
    try {
        file = TFileReader(device).Read(measurement.FRateChannels.Count() == 0);
    } catch (const EMeasurementFileError &e) {
        throw EMeasurementFileError(fileName, e.Reason());
    }
    // Series recorded but not saved stay marked after a load in addition:
    // the file holds only its own columns.
    const bool keptModified = measurement.FRateChannels.Count() > 0 && measurement.IsModified();
    measurement.BeginChannelUpdate();
    TLoadReport report;
    try {
        report = Apply(file, measurement, view);
    } catch (const EMeasurementFileError &e) {
        measurement.EndChannelUpdate(chgValues);
        throw EMeasurementFileError(fileName, e.Reason());
    } catch (...) {
        measurement.EndChannelUpdate(chgValues);
        throw;
    }
    measurement.EndChannelUpdate(chgValues);
    // The angle axis takes its final range only as the notifications
    // resume (a header may ask for an automatic range); the wavelength axis
    // derived from it before would be saved with a range that the next load
    // derives differently. So would one derived from more digits of the
    // angles than the file holds.
    const auto asWritten = [](double value) { return ParseNumber(FormatGeneral(value)); };
    measurement.DeriveWavelengthRange(asWritten(measurement.ThetaChannel.Min()),
                                      asWritten(measurement.ThetaChannel.Max()));
    measurement.SetModified(keptModified);
    return report;
}

TLoadReport LoadMeasurementFile(const QString &fileName, TMeasurement &measurement, TMeasurementView &view)
{
    QFile file;
    OpenMeasurementFile(file, fileName);
    return ReadMeasurement(file, measurement, view, fileName);
}
