/*
 * Writes a stored NF-e's state and sent text, and checks the category of an entry note, all on the
 * connection the caller passes in. The two state setters share one helper that builds an update
 * block and turns a database error into a message for the user. The functions keep no state
 * between them; each builds its own query, and the note id is the key throughout.
 */
#include "module/fiscal_docs/U_eDoc_SituacaoNFe.h"

#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QColor>

namespace situacao_nfe {

// Runs the update and its COMMIT as one server block, so both go in a single call. With `usuario`
// true the SET list also takes USUARIO_TRANSMISSAO from the session's user; with false that column
// keeps its stored value.
void escreveSituacao(db::Database* banco, double id_nota, const char16_t* situacao, bool usuario,
                     const QString& erro)
{
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("BEGIN"));
        q.SQL.Add(QStringLiteral("  UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = :SITUACAO") +
                  (usuario ? QStringLiteral(", USUARIO_TRANSMISSAO = TRIM(USER)") : QString()));
        q.SQL.Add(QStringLiteral("   WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL;"));
        q.SQL.Add(QStringLiteral("  COMMIT;"));
        q.SQL.Add(QStringLiteral("END;"));
        q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf16(situacao));
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception& e) {
        // The caller's text comes first and the database's own message follows after a carriage
        // return, so the user sees which step failed and why.
        throw Excecao(erro + u'\r' + MensagemDe(e));
    }
}

} // namespace situacao_nfe

void setarSituacaoNFeProcessamento(db::Database* banco, double id_nota)
{
    situacao_nfe::escreveSituacao(banco, id_nota, u"P", true,
                                  QStringLiteral("Problemas ao setar a NFe em processamento"));
}

void setarSituacaoNFeDigitacao(db::Database* banco, double id_nota)
{
    situacao_nfe::escreveSituacao(banco, id_nota, u"D", false,
                                  QStringLiteral("Problemas ao setar a NFe em digitação"));
}

// Unlike the state writes, this statement carries no COMMIT of its own.
void gravarTX2NFe(db::Database* banco, double id_nota, const QString& texto)
{
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO WHERE "
                                 "ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
        q.ParamByName(QStringLiteral("ARQUIVO")).SetAsString(texto);
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception&) {
        // The copy is for inspection only: the document goes out without it.
    }
}

void validarCategoriaNotaEntrada(db::Database* banco, double id_nota,
                                 const std::function<void(const QString&, const QColor&)>& log)
{
    log(QStringLiteral("Validando Categoria da Nota de Entrada"), Qt::black);
    db::Query q(banco);
    // The query looks for the forbidden case, so a row means refusal. A note of another origin, or
    // one without a matching category, gives no row and passes.
    q.SQL.Add(QStringLiteral(
        "SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO FROM KORDA_NFE.NOTA_FISCAL N "
        "JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.CATEGORIA "
        "WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND N.ORIGEM = 'ES' "
        "AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N' AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
    q.Open();
    // The message ends with code and description: category 12 named COMPRA reads "12-COMPRA". The
    // throw also skips the closing log line.
    if (!q.IsEmpty())
        throw Excecao(QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                                     "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de "
                                     "Entrada: ") +
                      q.Fields(0).AsString() + u'-' + q.Fields(1).AsString());
    log(QStringLiteral("Categoria da Nota de Entrada Validada!!"), Qt::black);
}
