#include "EmpDoc.h"

CEmpDoc::CEmpDoc() = default;

CEmpDoc::~CEmpDoc() = default;
