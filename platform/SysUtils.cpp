#include "platform/SysUtils.h"

#include <QLocale>
#include <QString>

std::string FormatFileSize(Int64 Bytes)
{
    // Integer divisions pick the unit; the shown value is the count divided in floating point.
    double Value;
    int Decimals;
    const char* Unit;
    if (Bytes / 1073741824 > 0)
        Value = static_cast<double>(Bytes) / 1073741824.0, Decimals = 1, Unit = " GB";
    else if (Bytes / 1048576 > 0)
        Value = static_cast<double>(Bytes) / 1048576.0, Decimals = 2, Unit = " MB";
    else if (Bytes / 1024 > 0)
        Value = static_cast<double>(Bytes) / 1024.0, Decimals = 0, Unit = " kB";
    else
        return std::to_string(Bytes) + " byte";
    // Formatted without the locale, then given the locale's decimal separator.
    QString Text = QString::number(Value, 'f', Decimals);
    Text.replace('.', QLocale().decimalPoint());
    return Text.toStdString() + Unit;
}
