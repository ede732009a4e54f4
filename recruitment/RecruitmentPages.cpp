/*
 * Holds the program's one set of tab factories, empty until filled.
 */
#include "RecruitmentPages.h"

CRecruitmentPageFactories& RecruitmentPageFactories()
{
    static CRecruitmentPageFactories factories;
    return factories;
}
