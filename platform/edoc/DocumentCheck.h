#pragma once

#include <QByteArray>
#include <QString>

namespace edoc {

// The checks of a CT-e or an MDF-e that the component makes before it signs
// it and the authority makes of what it receives: the document against the
// authority's schema, then each road modal's group (the rodo inside
// infModal, which the document's schema leaves to the modal's own) against
// the modal's schema. `isSigned`: the document carries its signature
// already; otherwise one of the signer's shape is assumed. Empty when both
// hold, else the schema's first message (SchemaValidation.h).
//
// A CTe.
QString cteSchemaError(const QByteArray& cte, bool isSigned);
// An enviMDFe, or an MDFe alone.
QString mdfeSchemaError(const QByteArray& xml, bool isSigned);

} // namespace edoc
