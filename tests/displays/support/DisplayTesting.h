#pragma once
// What the display tests share: readable QString failures, a paint counter,
// plain mouse moves, and a fixture that shows a display window owned by a
// stand-in main window.
#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

// Counts the paint events that reach the widgets it is installed on.
class PaintCounter : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// A plain mouse move over a widget (QTest's moves the platform cursor, which
// the offscreen platform does not report back).
inline void MoveMouse(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A display window of class TForm owned by `Owner`; `Paints` counts the
// paints of the widget that the window draws on.
template<class TForm>
class DisplayFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Owner.resize(300, 200);
        Owner.show();
        Form = new TForm(&Owner);
        Surface()->installEventFilter(&Paints);
    }

    virtual QWidget *Surface() { return Form; }

    // Shows the window at `size` and lets every paint that showing and
    // resizing cause happen, so that counting starts from zero.
    void ShowAndSettle(QSize size)
    {
        Form->resize(size);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
        Surface()->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Paints.Count > 0; }, 10000));
        QApplication::processEvents();
        Paints.Count = 0;
    }

    QWidget Owner;
    TForm *Form = nullptr;
    PaintCounter Paints;
};
