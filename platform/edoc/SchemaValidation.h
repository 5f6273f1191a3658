#pragma once

#include <QByteArray>
#include <QString>

namespace edoc {

// The documents the components write and receive, each with the authority's
// schema (platform/edoc/schemas/, built into the library). CT-e 4.00 has no
// batch: its synchronous service takes the signed CTe itself.
enum class SchemaKind {
    // NF-e and NFC-e 4.00
    Nfe,            // NFe (nfe_v4.00.xsd)
    NfeEnvi,        // enviNFe, the batch sent
    NfeRetEnvi,     // retEnviNFe, the batch's answer
    NfeConsReci,    // consReciNFe, the receipt query
    NfeRetConsReci, // retConsReciNFe, its answer
    NfeProc,        // nfeProc, the authorised document with its protocol
    NfeConsSit,     // consSitNFe, the situation of a key
    NfeRetConsSit,  // retConsSitNFe
    NfeConsStat,    // consStatServ, the service status (NF-e and NFC-e)
    NfeRetConsStat, // retConsStatServ
    NfeInut,        // inutNFe, the voiding of a range of numbers
    NfeRetInut,     // retInutNFe
    // CT-e 4.00
    Cte,            // CTe
    CteRet,         // retCTe, the synchronous answer
    CteProc,        // cteProc
    CteEvento,      // eventoCTe
    CteRetEvento,   // retEventoCTe
    CteProcEvento,  // procEventoCTe
    CteRodo,        // rodo, the road modal's group of a CTe's infModal (cteModalRodoviario_v4.00.xsd)
    CteConsSit,     // consSitCTe
    CteRetConsSit,  // retConsSitCTe
    CteConsStat,    // consStatServCTe
    CteRetConsStat, // retConsStatServCTe
    // The groups of an eventoCTe's detEvento, each with its own schema.
    CteEvCanc,           // evCancCTe (110111)
    CteEvPrestDesacordo, // evPrestDesacordo (610110)
    // MDF-e 3.00
    Mdfe,            // MDFe
    MdfeEnvi,        // enviMDFe
    MdfeRetEnvi,     // retEnviMDFe
    MdfeRet,         // retMDFe, the synchronous answer
    MdfeProc,        // mdfeProc
    MdfeEvento,      // eventoMDFe
    MdfeRetEvento,   // retEventoMDFe
    MdfeProcEvento,  // procEventoMDFe
    MdfeRodo,        // rodo, the road modal's group of an MDFe's infModal (mdfeModalRodoviario_v3.00.xsd)
    MdfeConsSit,     // consSitMDFe
    MdfeRetConsSit,  // retConsSitMDFe
    MdfeConsStat,    // consStatServMDFe
    MdfeRetConsStat, // retConsStatServMDFe
    // The groups of an eventoMDFe's detEvento.
    MdfeEvCanc,        // evCancMDFe (110111)
    MdfeEvEnc,         // evEncMDFe (110112)
    MdfeEvIncCondutor, // evIncCondutorMDFe (110114)
};

// The schema file of the kind ("procNFe_v4.00.xsd"), as the authority names it.
QString schemaFileName(SchemaKind kind);

// Empty when `xml` validates against the authority's schema of `kind`; else
// the schema's first message (libxml2's text, with its line), in a form fit
// to show the clerk: "Linha 1: Element 'cNF': [facet 'pattern'] The value '1'
// is not accepted by the pattern '[0-9]{8}'." A document that is not
// well-formed gets the parser's message the same way. Each schema is read
// once per process (thread-safe) from the copy built into the library; no
// file or network resource is ever loaded, neither for the schemas nor for
// the document (no DTD, no external entity; a document declaring a DTD is
// refused).
QString schemaError(const QByteArray& xml, SchemaKind kind);

// The same check for a document about to be signed (NFe, enviNFe, CTe, MDFe,
// enviMDFe, eventoCTe, eventoMDFe, inutNFe): the schema asks for the
// signature the signer will add, so each of those is checked as if it
// carried one, a placeholder of the signer's shape; everything else as
// schemaError.
QString unsignedSchemaError(const QByteArray& xml, SchemaKind kind);

// The documents of an unsigned batch (the children of the document element
// that are documents of `kind`: the NFe of the converter's enviNFe; or the
// document element itself when it is one) checked one by one as
// unsignedSchemaError checks a document alone, in one reading of the batch.
// The first one refused: its place among them (from 0) and its message;
// index -1 and no message when every one validates, or -1 and the message
// when the batch cannot be read.
struct BatchError {
    int index = -1;
    QString message;
};
BatchError unsignedBatchError(const QByteArray& xml, SchemaKind kind);

} // namespace edoc
