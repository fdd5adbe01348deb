#pragma once
// The about box: program title, version, copyright and how to reach the
// maker, with a picture of the apparatus's goniometer. At start-up it is also
// the splash box shown (not modally) while the apparatus is identified.
#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QPushButton;

// The program's icon (resources/icons/zarn.svg): the window's, the menu
// entry's and the about box's.
QIcon ZarnIcon();

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    static constexpr int PictureSize = 300;

    // `owner` is the main window.
    explicit TAboutBox(QWidget *owner = nullptr);

    // The goniometer picture: X-ray tube, crystal and counter tube at the
    // Bragg angle. With few colours (a screen of at most 7 bits per pixel)
    // only black, white and the primary colours are used.
    static QPixmap Picture(bool manyColours);

    // What the box waits for while it is the splash box; empty hides the line.
    void SetWaitingText(const QString &text);
    QString WaitingText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void RetranslateUi();
    void UpdateTexts();

    QLabel *Image256;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *CopyRightLabel;
    QLabel *ContactLabel;
    QLabel *WaitingLabel;
    QLabel *FirmwareLabel; // which firmware image the program carries
    QPushButton *OkButton;
};
