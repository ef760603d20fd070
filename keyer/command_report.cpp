#include "keyer/command_report.h"

CommandReport MakeReport(unsigned char byCommand)
{
    CommandReport report{};
    report[1] = byCommand;
    return report;
}

CommandReport MakeReport(unsigned char byCommand, int nIndex, unsigned char byValue)
{
    CommandReport report = MakeReport(byCommand);
    report[nIndex] = byValue;
    return report;
}

CommandReport CancelReport()
{
    return MakeReport(CMD_CANCEL);
}

CommandReport CodeReport(unsigned char byCode)
{
    return MakeReport(CMD_CODE, 2, byCode);
}

CommandReport ParamsReport(unsigned char bySpeed, unsigned char byDot, unsigned char byDash,
                           unsigned char byTone)
{
    CommandReport report = MakeReport(CMD_PARAMS);
    report[2] = bySpeed;
    report[3] = byDot;
    report[4] = byDash;
    report[5] = kParamsSelector;
    report[6] = byTone;
    return report;
}
