#pragma once

#include <functional>

class CVXBaseApplicantPage;
class CVXBaseVacancyPage;
class QWidget;

// Tabs of the applicant and the vacancy window that an area above recruitment provides
// (the documents area's Documents tabs, on the one document store). The area installs them
// at start-up; a window made before that, or without them, shows no such tab.
struct CRecruitmentPageFactories {
    std::function<CVXBaseApplicantPage*(QWidget* parent)> applicantDocuments;
    std::function<CVXBaseVacancyPage*(QWidget* parent)> vacancyDocuments;
};
CRecruitmentPageFactories& RecruitmentPageFactories();
