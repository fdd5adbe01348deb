// A measurement file whose name is not UTF-8 (a Linux file name is bytes):
// the name the open command carries reaches that very file.
#include "link/Bragg.h"
#include "channels/Channels.h"
#include "common/FileNameBytes.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

TEST(RawFileName, AFileWhoseNameIsNoUtf8Loads)
{
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("series.ovx"));
    {
        TMeasurement m;
        m.SetRecording(true);
        TBragg bragg;
        bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 5, bragg.dBeta = 0.1;
        for (int k = 0; k <= 10; ++k) {
            bragg.Beta = 4 + k * 0.1;
            bragg.N = 100 + k;
            m.ReceiveBragg(bragg);
        }
        m.SetRecording(false);
        SaveMeasurementFile(written, m, TMeasurementView{});
    }
    // "Messung März" in Latin-1, as an old USB stick may hold it.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/Messung M\xe4rz.ovx";
    ASSERT_EQ(std::rename(QFile::encodeName(written).constData(), raw.constData()), 0);

    const QString name = FileNameFromBytes(raw);
    TMeasurement m;
    TMeasurementView view;
    ASSERT_NO_THROW(LoadMeasurementFile(name, m, view));
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(m.FRateChannels.Channel(0)->Count(), 11);

    // A missing one fails as any missing file does, and a FIFO under such a
    // name is refused without waiting for a writer.
    EXPECT_THROW(LoadMeasurementFile(FileNameFromBytes(raw + ".gone"), m, view), EMeasurementFileError);
    const QByteArray fifo = QFile::encodeName(dir.path()) + "/pipe\xff.ovx";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_THROW(LoadMeasurementFile(FileNameFromBytes(fifo), m, view), EMeasurementFileError);
}
