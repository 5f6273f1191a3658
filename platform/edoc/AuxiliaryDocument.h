#pragma once

#include "platform/edoc/Component.h"
#include "platform/report/Document.h"

#include <QString>

namespace edoc {

// The auxiliary document (DANFE, DANFC-e, DACTE, DAMDFE) of an authorised
// XML as the component prints it: the kind's layout (AuxiliaryLayout.h), or
// the template file when it exists, reading the same fields. edoc::Error
// when the XML holds no document of that kind.
report::Document renderAuxiliary(DocumentKind kind, const QString& xml, const QString& thirdPartyCnpj = {},
                                 const QString& templateFile = {});

} // namespace edoc
