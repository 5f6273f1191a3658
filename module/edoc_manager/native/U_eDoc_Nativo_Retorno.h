#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QString>

#include <functional>
#include <optional>

class EdocManagerCore;
namespace db {
class Database;
}
namespace edoc {
class DocumentComponent;
}

// The in-process manager's reading of the authority's replies: a parsed
// reply record (the status code in `situacao`, the reason in
// `descricaoSituacao`) becomes the document's state letter, the parts of its
// access key, the EPEC flag and the state text; the contingency rules of the
// mode chosen; and the state written to the stored NF-e.

// The record of the document `id`. Any error is raised again as
// "Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r"
// followed by its message.
TRetornoManager normalizarRetorno(db::Database* banco, const TRetornoManager& lido, double id);

// Normalisation plus the rules of the contingency mode ("FS-DA",
// "CONTINGENCIA", "DPEC", "EPEC"; anything else has none). Errors are raised
// again as "Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r"
// followed by their message.
TRetornoManager interpretarRetornoContingencia(db::Database* banco, double id,
                                               const TRetornoManager& protocolo, const QString& modo);

// A status query's reply as the reply parser reads it or, when it cannot,
// from its tags cStat, nProt, xMotivo and, when named, the key's tag
// (`tagChave`, e.g. "chNFe"); empty when the reply has neither.
std::optional<TRetornoManager> lerRetornoConsulta(const QString& resposta, const QString& tagChave);

// The NF-e's situation at the authority, read from the reply, or from its
// tags when the parser cannot read it.
TRetornoManager consultarSituacaoNFe(db::Database* banco, edoc::DocumentComponent& spdNFe,
                                     const QString& chave, double id);

// What the state dispatch needs of the manager: the contingency reason of
// the mode box (the justification of a form reset), the single re-send
// of an NF-e accepted in EPEC (document id as text, access key), and the
// stored cancellation of an NF-e the authority holds cancelled.
struct TAcoesSituacaoNFe {
    std::function<QString()> motivoContingencia;
    std::function<void(const QString& id, const QString& chave)> reenviarNFe;
    std::function<void(const TRetornoManager& retorno)> cancelarNFe;
};

// Writes the state of the record's letter: A authorised (protocol and
// date), G denied, C cancelled (the business cancellation, the event XML,
// protocol and date), P processing (then the carrier rules and, for EPEC
// with `reenviar`, the re-send), D typing with the normal emission form;
// any other letter leaves the document alone.
void aplicarSituacaoNFe(db::Database* banco, const TRetornoManager& retorno, bool reenviar,
                        const TAcoesSituacaoNFe& acoes);

// "SELECT substr(korda_nfe.descricao_situacao(...),1,100)" of the letter.
QString descricaoSituacaoNFe(db::Database* banco, const QString& situacao);
