#pragma once
// The window's own texts are translated in the context of TMainForm, also
// where the code that shows them lives outside the class.
#include <QCoreApplication>
#include <QString>

inline QString MainFormText(const char *source)
{
    return QCoreApplication::translate("TMainForm", source);
}
