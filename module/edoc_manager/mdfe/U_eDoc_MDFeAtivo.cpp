#include "module/edoc_manager/mdfe/U_eDoc_MDFeAtivo.h"

#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace {

// Every MDF-e of the document is looked at, not only the first one found:
// a document manifested again after its first MDF-e was cancelled is
// carried by the new one.
constexpr char16_t MDFeDocumentos[] =
    u"SELECT M.ID_MDFE, M.SITUACAO_MDFE,\n"
    u"       SUBSTR(KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO\n"
    u"  FROM KORDA_FIS.MDFE M\n"
    u"  JOIN KORDA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = M.ID_MDFE\n"
    u" WHERE ((:ID_CTE = 0 AND D.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)\n"
    u"        OR (:ID_NOTA_FISCAL = 0 AND D.ID_CTE = :ID_CTE))\n"
    u"   AND NVL(M.SITUACAO_MDFE, 'D') NOT IN ('D', 'C')\n"
    u" ORDER BY M.ID_MDFE DESC";

} // namespace

bool documentoEmMDFeAtivo(db::Database* banco, double id_cte, double id_nota_fiscal, QString* situacao)
{
    db::Query q(banco);
    q.SQL.SetText(QString::fromUtf16(MDFeDocumentos));
    q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota_fiscal);
    q.Open();
    if (q.IsEmpty())
        return false;
    if (situacao)
        *situacao = q.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString();
    return true;
}
