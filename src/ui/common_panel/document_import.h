#pragma once
// The two document imports of the common input panel: the electronic contract PDF fills the panel's
// contract fields; the priced bill of quantities fills the money fields and categories of the index
// tab and the rows of the item tab, as one step of "실행 취소" on the pages it changed.

namespace semir::ui {

class CaseScreen;
class CommonInputPanel;
class Prompts;

class DocumentImport {
public:
    // `screen` gives the case on screen and shows the sections a bill changed; all three outlive the
    // import.
    DocumentImport(CommonInputPanel& panel, Prompts& prompts, CaseScreen& screen);

    // "도급계약서 불러오기(PDF)": fills the names, the contract date and amount and the regime.
    void from_contract_pdf();
    // "도급내역서/단가산출서 불러오기(엑셀)": fills the money fields and rows of the item and index tabs.
    void from_breakdown_file();

private:
    CommonInputPanel& panel_;
    Prompts& prompts_;
    CaseScreen& screen_;
};

}  // namespace semir::ui
