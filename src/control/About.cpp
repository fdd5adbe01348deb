#include "control/About.h"

#include "link/FirmwareImage.h"
#include "common/VersionInfo.h"
#include "ZarnWebsite.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr double BraggAngle = 25; // degrees; the counter stands at twice it

QPointF Polar(QPointF centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

} // namespace

QIcon ZarnIcon()
{
    return QIcon(QStringLiteral(":/icons/zarn.svg"));
}

QPixmap TAboutBox::Picture(bool manyColours)
{
    const int size = PictureSize;
    QPixmap pixmap(size, size);
    const QColor background = manyColours ? QColor(18, 32, 58) : QColor(Qt::black);
    const QColor metal = manyColours ? QColor(170, 178, 190) : QColor(Qt::white);
    const QColor beam = manyColours ? QColor(255, 214, 64) : QColor(Qt::yellow);
    const QColor crystal = manyColours ? QColor(120, 200, 255) : QColor(Qt::cyan);
    const QColor scale = manyColours ? QColor(90, 110, 140) : QColor(Qt::white);
    pixmap.fill(background);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, manyColours);
    p.setRenderHint(QPainter::TextAntialiasing, manyColours);
    const QPointF centre(size * 0.5, size * 0.58);

    // Goniometer scale: a circle with a tick every 10 degrees.
    p.setPen(QPen(scale, 2));
    p.setBrush(Qt::NoBrush);
    const double radius = size * 0.36;
    p.drawEllipse(centre, radius, radius);
    for (int degrees = 0; degrees < 360; degrees += 10)
        p.drawLine(Polar(centre, radius, degrees), Polar(centre, radius - (degrees % 30 ? 6 : 12), degrees));

    // The beam leaves the tube's collimator, meets the crystal's surface at
    // the Bragg angle and is reflected into the counter tube, which stands at
    // twice that angle from the incoming beam.
    const double tubeAngle = 180 - BraggAngle;
    const double arm = radius * 0.62;
    const QPointF tube = Polar(centre, arm, tubeAngle);
    const QPointF counter = Polar(centre, arm, BraggAngle);
    p.setPen(QPen(beam, manyColours ? 5 : 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(tube, centre);
    p.drawLine(centre, counter);

    // Both arms are drawn along their local x axis, which points away from the centre.
    p.save();
    p.translate(tube);
    p.rotate(-tubeAngle);
    p.setPen(QPen(metal, 2));
    p.setBrush(metal);
    p.drawRect(QRectF(0, -6, 18, 12)); // collimator
    p.setBrush(manyColours ? QColor(60, 80, 110) : QColor(Qt::black));
    p.drawRoundedRect(QRectF(18, -20, 52, 40), 16, 16); // the glass bulb
    p.restore();

    p.save();
    p.translate(counter);
    p.rotate(-BraggAngle);
    p.setPen(QPen(metal, 2));
    p.setBrush(manyColours ? QColor(200, 60, 60) : QColor(Qt::red));
    p.drawRect(QRectF(0, -10, 56, 20)); // counter tube
    p.restore();

    p.save();
    p.translate(centre);
    p.setPen(QPen(metal, 1));
    p.setBrush(crystal);
    p.drawRect(QRectF(-26, 0, 52, 10)); // the crystal, surface up
    p.restore();

    // The glancing angle between the incoming beam and the crystal's surface.
    p.setPen(QPen(crystal, 1.5));
    const double arc = radius * 0.42;
    p.drawArc(QRectF(centre.x() - arc, centre.y() - arc, 2 * arc, 2 * arc), 180 * 16, int(-BraggAngle * 16));
    QFont font = p.font();
    if (!manyColours)
        font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(18);
    font.setItalic(true);
    p.setFont(font);
    p.drawText(Polar(centre, arc + 14, 180 - BraggAngle / 2) + QPointF(-8, 6), QString(QChar(0x03B2)));

    font.setItalic(false);
    font.setBold(true);
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(metal);
    p.drawText(QRectF(0, 10, size, 40), Qt::AlignHCenter, QStringLiteral("Zarn"));
    return pixmap;
}

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner), Image256(new QLabel(this)), ProgramIcon(new QLabel(this)), ProductName(new QLabel(this)),
      Version(new QLabel(this)), CopyRightLabel(new QLabel(this)), ContactLabel(new QLabel(this)),
      WaitingLabel(new QLabel(this)), FirmwareLabel(new QLabel(this)), OkButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("AboutBox"));
    Image256->setObjectName(QStringLiteral("Image256"));
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    Version->setObjectName(QStringLiteral("Version"));
    CopyRightLabel->setObjectName(QStringLiteral("CopyRightLabel"));
    ContactLabel->setObjectName(QStringLiteral("ContactLabel"));
    FirmwareLabel->setObjectName(QStringLiteral("FirmwareLabel"));
    FirmwareLabel->setWordWrap(true);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    QFont title = ProductName->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    ProductName->setFont(title);
    ContactLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    ContactLabel->setOpenExternalLinks(true);
    WaitingLabel->setObjectName(QStringLiteral("WaitingLabel"));
    WaitingLabel->setWordWrap(true);
    WaitingLabel->setMaximumWidth(PictureSize);
    WaitingLabel->hide();

    auto *texts = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(ProgramIcon);
    titleRow->addWidget(ProductName, 1);
    texts->addLayout(titleRow);
    texts->addWidget(Version);
    texts->addWidget(CopyRightLabel);
    texts->addWidget(FirmwareLabel);
    texts->addWidget(ContactLabel);
    texts->addStretch(1);
    texts->addWidget(WaitingLabel);
    auto *okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(OkButton);
    texts->addLayout(okRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Image256);
    layout->addLayout(texts);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Its OK button only hides it: the box lives as long as the program.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    RetranslateUi();
    UpdateTexts();
}

void TAboutBox::SetWaitingText(const QString &text)
{
    WaitingLabel->setText(text);
    WaitingLabel->setVisible(!text.isEmpty());
}

QString TAboutBox::WaitingText() const
{
    return WaitingLabel->text();
}

void TAboutBox::RetranslateUi()
{
    OkButton->setText(tr("OK"));
    const TFirmwareImage &firmware = TFirmwareImage::Embedded();
    FirmwareLabel->setText(tr("Apparatus firmware %1: %2").arg(TFirmwareImage::Version(), firmware.Description()));
    const QString website = QString::fromUtf8(ZARN_WEBSITE);
    const QString maker = VersionString(QStringLiteral("CompanyName"));
    if (website.isEmpty()) {
        ContactLabel->setText(maker);
    } else {
        ContactLabel->setText(maker + QStringLiteral("<br><a href=\"") + website.toHtmlEscaped() + QStringLiteral("\">")
                              + website.toHtmlEscaped() + QStringLiteral("</a>"));
    }
}

void TAboutBox::UpdateTexts()
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    ProductName->setText(VersionString(QStringLiteral("ProductName")));
    Version->setText(VersionString(QStringLiteral("ProductVersion")));
    CopyRightLabel->setText(VersionString(QStringLiteral("LegalCopyright")));
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    Image256->setPixmap(Picture(!screen || screen->depth() > 7));
    const int iconSize = ProductName->fontMetrics().height() * 2;
    ProgramIcon->setPixmap(ZarnIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
}

void TAboutBox::showEvent(QShowEvent *event)
{
    UpdateTexts();
    QDialog::showEvent(event);
}

void TAboutBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}
