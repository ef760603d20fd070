// "CWメッセージメモリ": the memories of both banks through the page's own copy, own call, number,
// digit substitutes and CQ interval.
#include "app/frame_options.h"
#include "app/win/options/options_pages.h"
#include "app/win/options/options_resource.h"

CMyPropertyPage1::CMyPropertyPage1(OptionsHost& host) : COptionsPage(host, IDD_OPTIONS_MEMORY) {}

void CMyPropertyPage1::OnInitDialog()
{
    const FrameState& s = m_host.State();
    m_dCqInterval = GetCqIntervalSec(s);
    m_strMyCall = GetMyCall(s);
    m_strNumber = GetNumber(s);
    m_strSubst0 = GetSubst0(s);
    m_strSubst1 = GetSubst1(s);
    m_strSubst9 = GetSubst9(s);
    SetText(IDC_OPT1_CQ_INTERVAL, FormatRealField(m_dCqInterval));
    SetText(IDC_OPT1_MYCALL, m_strMyCall);
    SetText(IDC_OPT1_NUMBER, m_strNumber);
    SetText(IDC_OPT1_SUBST1, m_strSubst1);
    SetText(IDC_OPT1_SUBST9, m_strSubst9);
    SetText(IDC_OPT1_SUBST0, m_strSubst0);
    for (int nId : {IDC_OPT1_SUBST1, IDC_OPT1_SUBST9, IDC_OPT1_SUBST0})
        SendMessageW(Control(nId), EM_LIMITTEXT, kSubstFieldMaxBytes, 0);

    m_copy.emplace(s);
    WriteEdits(m_copy->Shown());
    ShowBankRadios();
}

bool CMyPropertyPage1::TakeOver()
{
    // Own call and number take any text; an empty call is refused later by SetMyCall.
    m_strMyCall = GetText(IDC_OPT1_MYCALL);
    m_strNumber = GetText(IDC_OPT1_NUMBER);
    return TakeText(IDC_OPT1_SUBST1, kSubstFieldMaxBytes, m_strSubst1) &&
           TakeText(IDC_OPT1_SUBST9, kSubstFieldMaxBytes, m_strSubst9) &&
           TakeText(IDC_OPT1_SUBST0, kSubstFieldMaxBytes, m_strSubst0) &&
           TakeReal(IDC_OPT1_CQ_INTERVAL, kCqIntervalFieldMin, kCqIntervalFieldMax, m_dCqInterval);
}

void CMyPropertyPage1::OnApply()
{
    FrameState& s = m_host.State();
    SetCqIntervalSec(s, m_dCqInterval);
    SetMyCall(s, m_strMyCall);
    SetNumber(s, m_strNumber);
    SetSubst0(s, m_strSubst0);
    SetSubst1(s, m_strSubst1);
    SetSubst9(s, m_strSubst9);

    // The edits into the copy of their bank; the page then shows the other bank.
    WriteEdits(m_copy->TakeEditsAndSwitch(ReadEdits()));
    ShowBankRadios();

    // Bank 1, index 11 comes last: that call redraws the Fn bar with all the new texts.
    for (const MemorySlot& slot : MemoryStoreOrder())
        m_host.SetMemory(slot.nBank, slot.nIndex, m_copy->Entry(slot.nBank, slot.nIndex));
}

void CMyPropertyPage1::OnCommand(int nId, int nCode)
{
    if (nCode != BN_CLICKED || !m_copy)
        return;
    std::optional<MemoryBank> shown;
    if (nId == IDC_OPT1_BANK_A)
        shown = m_copy->ClickBankA(ReadEdits());
    else if (nId == IDC_OPT1_BANK_B)
        shown = m_copy->ClickBankB(ReadEdits());
    else
        return;
    if (shown)
        WriteEdits(*shown);
    ShowBankRadios();
}

MemoryBank CMyPropertyPage1::ReadEdits() const
{
    MemoryBank texts;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        texts[i] = GetText(IDC_OPT1_MEMORY_F1 + i);
    return texts;
}

void CMyPropertyPage1::WriteEdits(const MemoryBank& texts)
{
    for (int i = 0; i < kMemoriesPerBank; ++i)
        SetText(IDC_OPT1_MEMORY_F1 + i, texts[i]);
}

void CMyPropertyPage1::ShowBankRadios()
{
    SetCheck(IDC_OPT1_BANK_A, m_copy->ShowsBankA());
    SetCheck(IDC_OPT1_BANK_B, !m_copy->ShowsBankA());
}
