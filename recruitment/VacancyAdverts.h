#pragma once

#include "VXRowPage.h"
#include "VacancyWindow.h"

#include "framework/BaseSet.h"
#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"

#include <QVector>

// One advert of a vacancy: when, where (provider and source) and what. AdvertID is 0 and
// every text empty when made; Date holds the database's date text.
class CVXVacancyAdvert {
public:
    virtual ~CVXVacancyAdvert() = default;

    long AdvertID = 0;
    QString VacancyRef;
    QString Provider;
    QString Source;
    QString Description;
    QString Date;
};

// [Vacancy_Advert]; the current row is held in a CVXVacancyAdvert.
class CVXVacancyAdvertSet : public CBaseSet {
public:
    explicit CVXVacancyAdvertSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Vacancy_Advert]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    CVXVacancyAdvert GetAdvert() const { return m_advert; }
    void SetAdvert(const CVXVacancyAdvert& advert) { m_advert = advert; }

    CVXVacancyAdvert m_advert;
};

// "Main" of the Advertising Details sheet: the date, description, provider and source of
// the sheet's advert.
class CVXVacancyAdvertMainMaintPage : public CPropertyPage {
public:
    enum : int {
        IDD = 443,
        IDC_DATE = 1740,
        IDC_DATE_PICK = 1741,
        IDC_DESCRIPTION = 1742,
        IDC_PROVIDER = 1743,
        IDC_SOURCE = 1744
    };
    explicit CVXVacancyAdvertMainMaintPage(QWidget* parent = nullptr);

    void SetAdvert(CVXVacancyAdvert* advert) { m_pAdvert = advert; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CVXVacancyAdvert* m_pAdvert = nullptr;
};

// "Advertising Details": one advert entered or changed, modally with OK and Cancel.
class CVXVacancyAdvertMaintSheet : public CPropertySheet {
public:
    explicit CVXVacancyAdvertMaintSheet(QWidget* parent = nullptr);

    void SetAdvert(const CVXVacancyAdvert& advert) { m_advert = advert; }
    CVXVacancyAdvert GetAdvert() const { return m_advert; }

    CVXVacancyAdvertMainMaintPage m_mainPage;

private:
    CVXVacancyAdvert m_advert;
};

// "Advertising": the vacancy's adverts, newest first; Add, Update and Delete write each
// advert at once, Provider opens the advert's provider.
class CVXVacancyAdvertsPage : public TVXVacancyRowPage<CVXVacancyAdvert, CVXVacancyAdvertMaintSheet> {
public:
    enum : int { IDD = 442, IDC_ADVERT_LIST = 1730, IDC_PROVIDER_BUTTON = 1731 };
    explicit CVXVacancyAdvertsPage(QWidget* parent = nullptr);

    void OnProvider();

protected:
    bool OnCommand(int id, int code) override;
    void ShowRow(int line, const CVXVacancyAdvert& advert, const QString& mode) override;
};

inline const QString kAdvertSheetCaption = QStringLiteral("Advertising Details");
inline const QString kAdvertDeleteQuestion = QStringLiteral("Permanently delete this vacancy advert?");
