// Fuzz target: the measurement-file reader and writer. The first byte
// chooses how the file is loaded: fresh into an empty measurement or into
// one that held a crystal, in addition to a recorded scan, or in addition to
// itself. The rest is the file. Besides the sanitizers it checks what must
// always hold: a refused file changes nothing, a fresh load leaves the
// measurement unmodified, a load in addition leaves the window state alone,
// and a file that loads saves the same bytes on every further round.
#include "link/Bragg.h"
#include "measurement/CrystalSettings.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "measurement file fuzz: %s\n", what);
        std::abort();
    }
}

// Both versions of the first line in which two files differ, for the report.
void CheckSame(const QByteArray &a, const QByteArray &b, const char *what)
{
    if (a == b)
        return;
    // ZARN_FUZZ_KEEP=FOLDER keeps both versions there, to look at them.
    if (const char *folder = std::getenv("ZARN_FUZZ_KEEP")) {
        for (const auto &[name, bytes] : {std::pair{"first.ovx", &a}, std::pair{"second.ovx", &b}}) {
            QFile file(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(*bytes);
        }
    }
    const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i)) {
            std::fprintf(stderr, "line %lld: [%s] -> [%s]\n", static_cast<long long>(i), x.value(i).constData(),
                         y.value(i).constData());
            break;
        }
    Check(false, what);
}

QByteArray Written(const TMeasurement &m, const TMeasurementView &view)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, view);
    return buffer.data();
}

// Loads `bytes`; false when the file is refused, which must leave the
// measurement and the view as they were.
bool Load(const QByteArray &bytes, TMeasurement &m, TMeasurementView &view)
{
    const QByteArray before = Written(m, view);
    const bool modified = m.IsModified();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        ReadMeasurement(buffer, m, view);
        return true;
    } catch (const EMeasurementFileError &) {
        Check(Written(m, view) == before, "a refused file changed the measurement");
        Check(m.IsModified() == modified, "a refused file changed the modified mark");
        return false;
    }
}

TMeasurement *FreshMeasurement(bool crystal)
{
    auto *m = new TMeasurement;
    if (crystal)
        m->ApplyCrystal(LiFSpacing, emCopper);
    return m;
}

// Saving what `bytes` gives when loaded fresh.
QByteArray Resaved(const QByteArray &bytes, bool crystal)
{
    std::unique_ptr<TMeasurement> m(FreshMeasurement(crystal));
    TMeasurementView view;
    Check(Load(bytes, *m, view), "a saved file that does not load again");
    return Written(*m, view);
}

void CheckSettles(const QByteArray &saved, bool crystal)
{
    const QByteArray second = Resaved(saved, crystal);
    CheckSame(second, Resaved(second, crystal), "a file that saves other bytes on a further round");
}

// A scan as the apparatus reports it: a start, one record per angle step, a stop.
void PlayScan(TMeasurement &m, double start, double step, int steps)
{
    m.SetRecording(true);
    TBragg bragg;
    bragg.Mode = 'C';
    bragg.U = 35;
    bragg.I = 1;
    bragg.dt = 1;
    bragg.Beta1 = start;
    bragg.Beta2 = start + steps * step;
    bragg.dBeta = step;
    for (int i = 0; i <= steps; ++i) {
        bragg.Beta = start + i * step;
        bragg.N = 100 + i;
        m.ReceiveBragg(bragg);
    }
    m.SetRecording(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool crystal = options & 1;

    std::unique_ptr<TMeasurement> m(FreshMeasurement(crystal));
    TMeasurementView view;
    const bool loaded = Load(file, *m, view);
    if (loaded) {
        Check(!m->IsModified(), "a fresh load that leaves the measurement modified");
        const QByteArray saved = Written(*m, view);
        CheckSame(saved, Resaved(saved, crystal), "a loaded file that saves other bytes on the second round");
        CheckSettles(saved, crystal);
    }

    // In addition: to a scan recorded before, or to the file itself.
    if (options & 2) {
        std::unique_ptr<TMeasurement> recorded(FreshMeasurement(crystal));
        PlayScan(*recorded, 2 + (options >> 4) * 0.7, options & 4 ? 0.2 : 0.1, 10 + (options >> 3 & 1) * 40);
        TMeasurementView recordedView;
        recordedView.StatusLine = QStringLiteral("kept");
        const TMeasurementView before = recordedView;
        if (Load(file, *recorded, recordedView)) {
            Check(recordedView == before, "a load in addition that changed the window state");
            Check(recorded->IsModified(), "a load in addition that forgot unsaved scans");
            CheckSettles(Written(*recorded, recordedView), crystal);
        }
    } else if (loaded && (options & 4)) {
        const TMeasurementView before = view;
        if (Load(file, *m, view)) {
            Check(view == before, "a load in addition that changed the window state");
            CheckSettles(Written(*m, view), crystal);
        }
    }
    return 0;
}
