#pragma once

#include "lookups/CodeLists.h"

// The five recruitment code tables: two cost analysis codes, the cost type, the rejection
// reasons and the sources. Each is a member of the code-list family: a list window, a
// one-page sheet, and a delete refused while any recruitment row still names the code.

const RecordListSpec<CTabSet3>& VXAnalysisCode1Spec();
const RecordListSpec<CTabSet3>& VXAnalysisCode2Spec();
const RecordListSpec<CTabSet3>& VXCostTypeSpec();
const RecordListSpec<CTabSet3>& VXRejectionReasonSpec();
const RecordListSpec<CTabSet3>& VXSourceSpec();

const CodePageSpec& VXAnalysisCode1Page();
const CodePageSpec& VXAnalysisCode2Page();
const CodePageSpec& VXCostTypePage();
const CodePageSpec& VXRejectionReasonPage();
const CodePageSpec& VXSourcePage();

class CVXAnalysisCode1MaintPage : public TCodeMaintPage<&VXAnalysisCode1Page> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CVXAnalysisCode1MaintSheet : public TCodeMaintSheet<CVXAnalysisCode1MaintPage> { };
class CVXAnalysisCode1List : public TCodeList<&VXAnalysisCode1Spec> {
    using TCodeList::TCodeList;
};

class CVXAnalysisCode2MaintPage : public TCodeMaintPage<&VXAnalysisCode2Page> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CVXAnalysisCode2MaintSheet : public TCodeMaintSheet<CVXAnalysisCode2MaintPage> { };
class CVXAnalysisCode2List : public TCodeList<&VXAnalysisCode2Spec> {
    using TCodeList::TCodeList;
};

class CVXCostTypeMaintPage : public TCodeMaintPage<&VXCostTypePage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CVXCostTypeMaintSheet : public TCodeMaintSheet<CVXCostTypeMaintPage> { };
class CVXCostTypeList : public TCodeList<&VXCostTypeSpec> {
    using TCodeList::TCodeList;
};

class CVXRejectionReasonMaintPage : public TCodeMaintPage<&VXRejectionReasonPage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CVXRejectionReasonMaintSheet : public TCodeMaintSheet<CVXRejectionReasonMaintPage> { };
class CVXRejectionReasonList : public TCodeList<&VXRejectionReasonSpec> {
    using TCodeList::TCodeList;
};

class CVXSourceMaintPage : public TCodeMaintPage<&VXSourcePage> {
    using TCodeMaintPage::TCodeMaintPage;
};
class CVXSourceMaintSheet : public TCodeMaintSheet<CVXSourceMaintPage> { };
class CVXSourceList : public TCodeList<&VXSourceSpec> {
    using TCodeList::TCodeList;
};
