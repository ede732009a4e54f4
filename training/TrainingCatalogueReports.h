#pragma once

#include "reportengine/ReportView.h"

// The printed lists of the training catalogue: the standard courses, and the standard
// training needs with the description of the course that meets each. Both list only the
// entries in use unless the form's box asks for all of them.
//
//   command  view class                  form  title
//   32920    CRepStandardCourses         376   "Standard Courses Report"
//   32936    CRepStandardTrainingNeeds   401   "Standard Training Needs Report"

class CRepStandardCourses : public CReportView {
    KESTRO_REPORT_VIEW(CRepStandardCourses, 376)
    enum : int { IDC_CATALOGUE_NOT_IN_USE = 145 };
};

class CRepStandardTrainingNeeds : public CReportView {
    KESTRO_REPORT_VIEW(CRepStandardTrainingNeeds, 401)
    enum : int { IDC_CATALOGUE_NOT_IN_USE = 145 };
};
