#include "WindowRegistry.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "framework/ShellContext.h"
#include "framework/ViewFactory.h"
#include "framework/WindowKindNames.h"
#include "platform/ui/PropertySheet.h"

#include <QMdiArea>

#include <type_traits>

namespace {

constexpr EFrameStyle C1 = EFrameStyle::Child;
constexpr EFrameStyle C2 = EFrameStyle::Child2;
constexpr EFrameStyle C3 = EFrameStyle::Child3;
constexpr EFrameStyle C4 = EFrameStyle::Child4;
constexpr EFrameStyle PL = EFrameStyle::Plain;
constexpr const char* DOC = "COrvaneDoc";

const CWindowKind kKinds[] = {
    {1, WindowKind::TabView, DOC, C1},
    {2, WindowKind::EmpView, WindowKind::EmpDoc, C2},
    {3, WindowKind::RepPhone, DOC, C1},
    {4, WindowKind::RepEmr, DOC, C1},
    {5, WindowKind::RepBen, DOC, C1},
    {6, WindowKind::RepHol, DOC, C1},
    {7, WindowKind::RepPay, DOC, C1},
    {8, WindowKind::HolProfileYearList, DOC, C1},
    {9, WindowKind::RepLOS, DOC, C1},
    {10, WindowKind::RepCar, DOC, C1},
    {11, WindowKind::RepLeaver, DOC, C1},
    {12, "CRepTrain", DOC, C1},
    {13, WindowKind::RepNotes, DOC, C1},
    {14, "CRepAbs", DOC, C1},
    {15, WindowKind::UserList, DOC, C1},
    {16, WindowKind::ProfileList, DOC, C1},
    {17, "CDeptList", DOC, C1},
    {18, "CLocList", DOC, C1},
    {19, "CTrainList", DOC, C1},
    {20, WindowKind::TimelineView, DOC, C1},
    {21, WindowKind::EmpSelectView, DOC, C2},
    {22, WindowKind::RepEmployment, DOC, C1},
    {23, WindowKind::DiaryActionPersonnelView, DOC, C3},
    {24, "CRepManagement", DOC, C1},
    {25, "CRepAttendance", DOC, C1},
    {26, WindowKind::RepEmployee, DOC, C1},
    {27, WindowKind::PayChange, DOC, C1},
    {28, "CRepOrgPlus", DOC, C1},
    {29, "CRepGenderMix", DOC, C1},
    {30, "CRepEthnic", DOC, C1},
    {31, "CRepDisabled", DOC, C1},
    {32, "CRepAbsenceSummary", DOC, C1},
    {33, "CRepAbsenceSummaryReason", DOC, C1},
    {34, "CRepAge", DOC, C1},
    {35, "CRepTurnover", DOC, C1},
    {36, "CRepGrievance", DOC, C1},
    {37, "CRepDisciplinary", DOC, C1},
    {38, "CRepGrievanceSummary", DOC, C1},
    {39, "CRepDisciplinarySummary", DOC, C1},
    {40, WindowKind::RepLeaverSummary, DOC, C1},
    {41, WindowKind::RepPhoneDeptLoc, DOC, C1},
    {42, WindowKind::RepHolidayCard, DOC, C1},
    {43, "CRepHolidayListEmployee", DOC, C1},
    {44, "CRepHolidayListDate", DOC, C1},
    {45, "CChartGenderMixView", DOC, PL},
    {46, "CChartGenderMixDeptLocView", DOC, PL},
    {47, "CChartEthnicView", DOC, PL},
    {48, "CChartEthnicDeptLocView", DOC, PL},
    {49, "CChartEthnicMixView", DOC, PL},
    {50, "CChartDisabledView", DOC, PL},
    {51, "CChartDisabledDeptLocView", DOC, PL},
    {52, "CChartAgeView", DOC, PL},
    {53, "CStandardDocsView", DOC, C1},
    {54, "CDocList", DOC, C1},
    {55, WindowKind::ShiftList, DOC, C1},
    {56, WindowKind::RepJobs, DOC, C1},
    {57, WindowKind::SalaryGradeList, DOC, C1},
    {58, WindowKind::SalaryBandList, DOC, C1},
    {59, WindowKind::PayChangeGrade, DOC, C1},
    {60, "CPostList", DOC, C1},
    {61, "CRepPost", DOC, C1},
    {62, "CRepPostSummary", DOC, C1},
    {63, "CRepPostOrg", DOC, C1},
    {64, WindowKind::PayrollList, DOC, C1},
    {65, WindowKind::PayrollExport, DOC, C1},
    {66, WindowKind::PayrollImport, DOC, C1},
    {67, "CQualLevelList", DOC, C1},
    {68, "CQualSubjectList", DOC, C1},
    {69, "CRepQualifications", DOC, C1},
    {70, "CRepSkillsMatching", DOC, C1},
    {71, WindowKind::HolYearClose, DOC, C1},
    {72, "CRepCourseDiary", DOC, C1},
    {73, "CCourseDiaryView", DOC, C1},
    {74, "CCourseView", "CCourseDoc", C2},
    {75, WindowKind::PlaceView, WindowKind::PlaceDoc, C2},
    {76, "CCourseSelectView", DOC, C2},
    {77, WindowKind::StandardCourseList, DOC, C1},
    {78, WindowKind::TrainingProviderList, DOC, C1},
    {79, WindowKind::StandardTrainingNeedList, DOC, C1},
    {80, WindowKind::TNAProfileList, DOC, C1},
    {81, "CCostTypeList", DOC, C1},
    {82, "CBudgetHolderList", DOC, C1},
    {83, "CBudgetTypeList", DOC, C1},
    {84, "CAnalysisCode1List", DOC, C1},
    {85, "CAnalysisCode2List", DOC, C1},
    {86, "CBudgetYearList", DOC, C1},
    {87, "CTrainingBudgetList", DOC, C1},
    {88, "CCourseActionList", DOC, C1},
    {89, "CDelegateActionList", DOC, C1},
    {90, "CRepCourseDelegates", DOC, C1},
    {91, "CRepCourseBooking", DOC, C1},
    {92, "CRepTrainingCostDetail", DOC, C1},
    {93, "CRepTrainingCostAnalysisSummary", DOC, C1},
    {94, "CRepStandardCourses", DOC, C1},
    {95, "CRepTrainingBudget", DOC, C1},
    {96, "CRepTrainingDetails", DOC, C1},
    {97, "CRepTrainingNeeds", DOC, C1},
    {98, "CRepCourseActionDiary", DOC, C1},
    {99, "CRepDelegateActionDiary", DOC, C1},
    {100, "CCourseActionDiaryView", DOC, C1},
    {101, "CDelegateActionDiaryView", DOC, C1},
    {102, "CRepStandardTrainingNeeds", DOC, C1},
    {103, WindowKind::StandardActionCourseList, DOC, C1},
    {104, WindowKind::VXAnalysisCode1List, DOC, C1},
    {105, WindowKind::VXAnalysisCode2List, DOC, C1},
    {106, WindowKind::VXSourceList, DOC, C1},
    {107, WindowKind::VXRejectionReasonList, DOC, C1},
    {108, WindowKind::VXCostTypeList, DOC, C1},
    {109, WindowKind::VXActionList, DOC, C1},
    {110, WindowKind::VXProviderList, DOC, C1},
    {111, "CVXApplicantView", "CVXApplicantDoc", C1},
    {112, "CVXVacancyView", "CVXVacancyDoc", C1},
    {113, "CVXRepApplicantActionDiary", DOC, C1},
    {114, "CVXApplicantActionsDiaryView", DOC, C1},
    {115, "CVXRepMailMergeQueue", DOC, C1},
    {116, "CVXMailMergeQueueView", DOC, C1},
    {117, "CVXStandardDocsView", DOC, C1},
    {118, "CVXMailMergeOperationView", "CVXMailMergeOperationDoc", C1},
    {119, "CVXVacancySearchView", DOC, C1},
    {120, "CVXApplicantSearchView", DOC, C1},
    {121, "CRepRecruitmentCostAnalysisSummary", DOC, C1},
    {122, "CVXRepCostTypeAnalysisByVacancy", DOC, C1},
    {123, "CVXRepCostTypeAnalysis", DOC, C1},
    {124, "CVXRepByVacancySummary", DOC, C1},
    {125, "CVXRepCostTypeSummary", DOC, C1},
    {126, "CVXRepVacancyCost", DOC, C1},
    {127, "CVXReportGenderMix", DOC, C1},
    {128, "CVXReportVacancySummary", DOC, C1},
    {129, "CVXReportVacancyDetails", DOC, C1},
    {130, "CVXReportDisabilityRep", DOC, C1},
    {131, "CVXRepAgeProfile", DOC, C1},
    {132, "CVXReportEthnicRep", DOC, C1},
    {133, WindowKind::EARForm, DOC, C1},
    {134, "CRepOpenEndedAbsences", DOC, C1},
    {135, WindowKind::OpenEndedAbsenceListView, DOC, C1},
    {136, WindowKind::UpdateWizardReportsToView, DOC, C1},
    {137, WindowKind::DiaryAccessView, DOC, C1},
    {138, "CPersonnelActionList", DOC, C1},
    {139, WindowKind::UpdateWizardDocumentsView, DOC, C4},
    {140, WindowKind::UpdateWizardHolidayView, DOC, C1},
};

// Kinds 104 to 132 are plain framework templates; the rest share the main frame's menu.
bool IsPlainTemplate(int index)
{
    return index >= 104 && index <= 132;
}

bool UsesOrvaneDoc(const CWindowKind& kind)
{
    return QLatin1StringView(kind.pszDocument) == QLatin1StringView(DOC);
}

} // namespace

std::span<const CWindowKind> WindowKinds()
{
    return kKinds;
}

CDocTemplate::CDocTemplate(CWindowRegistry* registry, const CWindowKind& kind) : m_pRegistry(registry), m_kind(kind) {}

CDocTemplate::~CDocTemplate()
{
    // The documents go first; their windows, if any are left, lose their document.
    m_documents.clear();
}

bool CDocTemplate::CanOpen() const
{
    return m_viewFactory && (m_documentFactory || UsesOrvaneDoc(m_kind));
}

CMDIChildWnd* CDocTemplate::CreateFrame() const
{
    switch (m_kind.frame) {
    case EFrameStyle::Child:
        return new CChildFrame;
    case EFrameStyle::Child2:
        return new CChildFrm2;
    case EFrameStyle::Child3:
        return new CChildFrame3;
    case EFrameStyle::Child4:
        return new CChildFrame4;
    case EFrameStyle::Plain:
        break;
    }
    return new CMDIChildWnd;
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& pathName, bool bMakeVisible)
{
    QMdiArea* area = m_pRegistry->MdiArea();
    if (!area || !CanOpen())
        return nullptr;
    std::unique_ptr<CDocument> document = m_documentFactory ? m_documentFactory() : std::make_unique<COrvaneDoc>();
    if (!document)
        return nullptr;
    document->m_pTemplate = this;
    if (pathName.isEmpty()) {
        if (!document->OnNewDocument())
            return nullptr;
        document->SetTitle(QStringLiteral("Untitled%1").arg(++m_nUntitled));
    } else {
        if (!document->OnOpenDocument(pathName))
            return nullptr;
        document->SetPathName(pathName);
        document->SetTitle(pathName);
    }

    // The frame is owned by the MDI area from here on; WA_DeleteOnClose ends it.
    CMDIChildWnd* frame = CreateFrame();
    frame->SetDocument(document.get());
    if (CShellContext* context = m_pRegistry->Context())
        frame->setWindowTitle(context->GetViewTitle());
    QWidget* view = m_viewFactory(document.get(), frame);
    if (!view) {
        delete frame;
        return nullptr;
    }
    frame->setWidget(view);
    area->addSubWindow(frame);
    frame->resize(frame->sizeHint());
    if (frame->OpensAtTopLeft())
        frame->move(1, 1);

    CDocument* result = document.get();
    m_documents.push_back(std::move(document));
    result->AddFrame(frame);
    if (auto* form = qobject_cast<CFormView*>(view); form && !IsViewStarted(form))
        form->OnInitialUpdate();
    // The view has its contents only now.
    frame->FitToContent();
    if (bMakeVisible) {
        frame->showNormal();
        frame->KeepInsideWorkspace();
        area->setActiveSubWindow(frame);
    }
    return result;
}

QList<CDocument*> CDocTemplate::GetDocuments() const
{
    QList<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.append(document.get());
    return documents;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() == document) {
            // It may be inside one of its own calls (its last window's end): delete later.
            it->release()->deleteLater();
            m_documents.erase(it);
            return;
        }
    }
}

CWindowRegistry::CWindowRegistry()
{
    m_templates.reserve(std::size(kKinds));
    for (const CWindowKind& kind : kKinds) {
        if (IsPlainTemplate(kind.nIndex))
            m_templates.push_back(std::make_unique<CDocTemplate>(this, kind));
        else
            m_templates.push_back(std::make_unique<CAppMultiDocTemplate>(this, kind));
        // A name that came twice would keep the first kind of that name.
        const QLatin1StringView name(kind.pszView);
        if (!m_byView.contains(name))
            m_byView.insert(name, m_templates.back().get());
    }
}

CWindowRegistry::~CWindowRegistry() = default;

CDocTemplate* CWindowRegistry::GetTemplate(int index) const
{
    if (index < 1 || index > GetCount())
        return nullptr;
    return m_templates[static_cast<size_t>(index - 1)].get();
}

CDocTemplate* CWindowRegistry::FindTemplate(QAnyStringView viewClass) const
{
    // View class names are plain ASCII: a name in any encoding is looked up by its ASCII
    // bytes, and one with any other character names no kind.
    constexpr qsizetype kLongestName = 64;
    char ascii[kLongestName];
    const qsizetype size = viewClass.size();
    if (size > kLongestName)
        return nullptr;
    bool plain = true;
    viewClass.visit([&](auto text) {
        for (qsizetype i = 0; i < size && plain; ++i) {
            char16_t c;
            if constexpr (std::is_same_v<decltype(text), QStringView>)
                c = text[i].unicode();
            else
                c = static_cast<unsigned char>(text.data()[i]);
            plain = c != 0 && c < 0x80;
            ascii[i] = static_cast<char>(c);
        }
    });
    if (!plain)
        return nullptr;
    return m_byView.value(QLatin1StringView(ascii, size), nullptr);
}

bool CWindowRegistry::SetViewFactory(QAnyStringView viewClass, CDocTemplate::ViewFactory factory)
{
    CDocTemplate* t = FindTemplate(viewClass);
    if (t)
        t->SetViewFactory(std::move(factory));
    return t != nullptr;
}

bool CWindowRegistry::SetDocumentFactory(QAnyStringView viewClass, CDocTemplate::DocumentFactory factory)
{
    CDocTemplate* t = FindTemplate(viewClass);
    if (t)
        t->SetDocumentFactory(std::move(factory));
    return t != nullptr;
}

bool CWindowRegistry::FindDocument(CDocTemplate* pTemplate, const QString& key)
{
    if (!pTemplate)
        return false;
    for (CDocument* document : pTemplate->GetDocuments()) {
        if (!document->GetPathName().endsWith(key))
            continue;
        QWidget* view = document->GetFirstView();
        if (!view)
            return false;
        view->setFocus();
        auto* frame = qobject_cast<CMDIChildWnd*>(view->parentWidget());
        if (!frame)
            return false;
        frame->showNormal();
        if (m_pMdiArea)
            m_pMdiArea->setActiveSubWindow(frame);
        return true;
    }
    return pTemplate->OpenDocumentFile(key) != nullptr;
}

bool CWindowRegistry::SaveAllModified()
{
    for (const auto& t : m_templates) {
        for (CDocument* document : t->GetDocuments()) {
            const QList<CMDIChildWnd*>& frames = document->GetFrames();
            if (m_pMdiArea && !frames.isEmpty())
                m_pMdiArea->setActiveSubWindow(frames.first());
            if (!document->SaveModified())
                return false;
        }
    }
    return true;
}

void CWindowRegistry::CloseAllDocuments()
{
    for (const auto& t : m_templates) {
        for (CDocument* document : t->GetDocuments())
            document->OnCloseDocument();
    }
}
