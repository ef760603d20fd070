// The about box: the program's name and version and a short notice.
#pragma once

#include "app/win/base/window_base.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();

protected:
    BOOL OnInitDialog() override;
};
