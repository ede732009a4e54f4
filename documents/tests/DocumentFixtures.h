#pragma once

#include <QByteArray>

// Templates made by the tests, with merge fields for FirstName, Surname and HomeAddress1
// and one for a column the data does not have ("Missing"): an OpenDocument text and a Word
// XML document (a simple field, a field made of runs, and one in the header).
QByteArray MakeOdtTemplate();
QByteArray MakeDocxTemplate();
