/*
 * Gives an incoming invoice its number on first print and keeps the database and the on-screen
 * list in step. NumeroNotaEntradaImpressa decides from the header row whether a number is still
 * needed and, if so, hands the work to NumeraNotaEntrada. That runs in a fixed order: lock the
 * sequence table, read the maximum, show the number in the list's cache, write the three tables,
 * commit, and then settle the cache. A failure on the way cancels the cached list change and
 * passes the error on.
 */
#include "module/printing/U_Numeracao_Nota_Entrada.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/FormatFloat.h"

#include <utility>

namespace numeracao_nota_entrada {

using namespace Qt::StringLiterals;

// The list row takes the number as a display change only: the database row
// is written by the writer block, so the invoice header's posting rules must
// not run for it.
class SemEventos {
public:
    // Each exchange takes the handler out and leaves an empty one in its place, so Edit and Post
    // on the list run none of the four. The dataset must outlive this object, which holds only a
    // reference.
    explicit SemEventos(db::Dataset& Lista)
        : m_lista(Lista)
        , m_beforeEdit(std::exchange(Lista.BeforeEdit, {}))
        , m_afterEdit(std::exchange(Lista.AfterEdit, {}))
        , m_beforePost(std::exchange(Lista.BeforePost, {}))
        , m_afterPost(std::exchange(Lista.AfterPost, {}))
    {
    }
    // Being a destructor, this puts the handlers back even when Edit or Post throws.
    ~SemEventos()
    {
        m_lista.BeforeEdit = std::move(m_beforeEdit);
        m_lista.AfterEdit = std::move(m_afterEdit);
        m_lista.BeforePost = std::move(m_beforePost);
        m_lista.AfterPost = std::move(m_afterPost);
    }
    // A copy would put the same handlers back a second time.
    SemEventos(const SemEventos&) = delete;
    SemEventos& operator=(const SemEventos&) = delete;

private:
    db::Dataset& m_lista;
    db::Dataset::Event m_beforeEdit, m_afterEdit, m_beforePost, m_afterPost;
};

// The list stands on the invoice, browsing, with nothing of its own cached:
// only then is its row the printed invoice's and safe to touch.
bool listaNaNota(const db::Dataset* Lista, double Sequencial)
{
    // Cached updates keep the Post in memory instead of writing the row. With none pending
    // beforehand, the later CommitUpdates or CancelUpdates settles this one change and no edit of
    // the user's.
    if (!Lista || !Lista->Active() || Lista->IsEmpty() || Lista->State() != db::DataSetState::Browse ||
        !Lista->CachedUpdates() || Lista->UpdatesPending())
        return false;
    const db::Field* chave = Lista->FindField(u"SEQUENCIAL_NOTA_ENTRADA"_s);
    // Both fields must exist, as the key is compared here and NOTA_ENTRADA is written by
    // mostraNaLista.
    return chave && Lista->FindField(u"NOTA_ENTRADA"_s) && chave->AsFloat() == Sequencial;
}

void mostraNaLista(db::Dataset& Lista, double Numero)
{
    SemEventos semEventos(Lista);
    Lista.Edit();
    Lista.FieldByName(u"NOTA_ENTRADA"_s).SetAsFloat(Numero);
    Lista.Post();
}

} // namespace numeracao_nota_entrada

QString MensagemSemSequenciaNota(double CODIGO_EMPRESA)
{
    using namespace Qt::StringLiterals;
    return u"A empresa %1 não possui sequência de notas cadastrada (KORDA_MAT.NOTA_SAIDA_SEQUENCIA). "
           u"A nota não foi numerada nem impressa."_s.arg(rtl::FloatToStr(CODIGO_EMPRESA));
}

double ProximoNumeroNotaEntrada(double Numero)
{
    const QString texto = rtl::FloatToStr(Numero);
    // The printed form keeps only the last six characters, so 1000000 would print as "000000"; it
    // becomes 1000001. A shorter number passes unchanged.
    if (texto.size() > 6 && texto.right(6).toDouble() == 0)
        return Numero + 1;
    return Numero;
}

QString NumeroImpressoNotaEntrada(double Numero)
{
    const QString texto = rtl::FloatToStr(Numero);
    // 1000001 prints as "000001", while 42 prints as "42".
    return texto.size() > 6 ? texto.right(6) : texto;
}

double NumeraNotaEntrada(db::Database& Banco, const TNumeracaoNotaEntrada& N)
{
    using namespace Qt::StringLiterals;
    using namespace numeracao_nota_entrada;
    db::Dataset* lista = listaNaNota(N.Lista, N.SEQUENCIAL_NOTA_ENTRADA) ? N.Lista : nullptr;
    try {
        // A transaction of ours starts as a writer, so the lock holds before
        // the maximum is read; inside the caller's, under a savepoint.
        db::WorkUnit unidade(Banco, u"NUMERA_NOTA_ENTRADA"_s);
        {
            // Oracle holds a table lock until the transaction ends, so a second numbering waits
            // here and then reads the maximum this one has written. The lock covers the whole
            // table, so other companies wait too.
            db::Query trava(&Banco);
            trava.SQL.Add(u"Begin"_s);
            trava.SQL.Add(u"lock table korda_mat.nota_saida_sequencia in exclusive mode;"_s);
            trava.SQL.Add(u"End;"_s);
            trava.ExecSQL();
        }
        double numero = 0;
        {
            db::Query maximo(&Banco);
            // Max without a GROUP BY returns one row even when the company has none, with a null
            // in it, so the IsNull test below is the one that catches a missing sequence. A stored
            // 999999 gives 1000000, which the skip rule turns into 1000001.
            maximo.SQL.Add(u"Select "_s + N.Programa + u" Max(sequencia_nota) + 1 proxima_nota "_s);
            maximo.SQL.Add(u"from KORDA_MAT.NOTA_SAIDA_SEQUENCIA "_s);
            maximo.SQL.Add(u"where codigo_empresa = :empresa "_s);
            maximo.ParamByName(u"empresa"_s).SetAsFloat(N.CODIGO_EMPRESA);
            maximo.Open();
            // Without a sequence row the invoice would get the number 0 and
            // the sequence would not move: refused.
            if (maximo.IsEmpty() || maximo.Fields(0).IsNull())
                throw Excecao(MensagemSemSequenciaNota(N.CODIGO_EMPRESA));
            numero = ProximoNumeroNotaEntrada(maximo.Fields(0).AsFloat());
        }
        if (lista)
            mostraNaLista(*lista, numero);
        // The number actually used, skip included, goes back to the sequence, so the next maximum
        // starts from it. The stock movements are reached through the SEQUENCIAL_MATERIAL of the
        // invoice's items.
        db::Query grava(&Banco);
        grava.SQL.Add(u"BEGIN"_s);
        grava.SQL.Add(u"UPDATE "_s + N.Programa + u" KORDA_MAT.NOTA_SAIDA_SEQUENCIA"_s);
        grava.SQL.Add(u"SET SEQUENCIA_NOTA = :nota"_s);
        grava.SQL.Add(u"WHERE CODIGO_EMPRESA = :empresa;"_s);
        grava.SQL.Add(u"UPDATE KORDA_MAT.NOTA_ENTRADA"_s);
        if (N.ID_PROPRIEDADE_RURAL > 0)
            grava.SQL.Add(
                u"SET USO_INTERNO  = 'I', NOTA_ENTRADA = :nota, ID_PROPRIEDADE_RURAL = :propriedade"_s);
        else
            grava.SQL.Add(u"SET USO_INTERNO  = 'I', NOTA_ENTRADA = :nota"_s);
        grava.SQL.Add(u"WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada;"_s);
        grava.SQL.Add(u"UPDATE KORDA_MAT.CONTA_CORRENTE_ESTOQUE"_s);
        grava.SQL.Add(u"SET DOCUMENTO = :documento"_s);
        grava.SQL.Add(u"WHERE SEQUENCIAL_MATERIAL IN (SELECT SEQUENCIAL_MATERIAL FROM KORDA_MAT.ITEM_ENTRADA "
                      u"WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada);"_s);
        grava.SQL.Add(u"END;"_s);
        grava.ParamByName(u"nota"_s).SetAsFloat(numero);
        grava.ParamByName(u"empresa"_s).SetAsFloat(N.CODIGO_EMPRESA);
        grava.ParamByName(u"sequencial_nota_entrada"_s).SetAsFloat(N.SEQUENCIAL_NOTA_ENTRADA);
        grava.ParamByName(u"documento"_s).SetAsFloat(numero);
        // This test must match the one that chose the SET text, because :propriedade exists only
        // in that variant.
        if (N.ID_PROPRIEDADE_RURAL > 0)
            grava.ParamByName(u"propriedade"_s).SetAsFloat(N.ID_PROPRIEDADE_RURAL);
        grava.ExecSQL();
        unidade.commit();
        // The cached change is accepted only once the unit of work has gone through.
        if (lista)
            lista->CommitUpdates();
        return numero;
    } catch (...) {
        // By now the unwinding has destroyed unidade without a commit, so only the number shown in
        // the list is left to take back.
        if (lista)
            lista->CancelUpdates();
        throw;
    }
}

double NumeroNotaEntradaImpressa(QObject* Owner, const db::Dataset& Cabecalho, double ID_PROPRIEDADE_RURAL,
                                 const QString& Programa)
{
    using namespace Qt::StringLiterals;
    // Any value in USO_INTERNO counts as the mark, not just 'I', so a reprint shows the stored
    // number.
    if (!Cabecalho.FieldByName(u"USO_INTERNO"_s).IsNull())
        return Cabecalho.FieldByName(u"NOTA_ENTRADA"_s).AsFloat();
    TNumeracaoNotaEntrada n;
    n.CODIGO_EMPRESA = Cabecalho.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat();
    n.SEQUENCIAL_NOTA_ENTRADA = Cabecalho.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsFloat();
    n.ID_PROPRIEDADE_RURAL = ID_PROPRIEDADE_RURAL;
    n.Programa = Programa;
    // The workspace's list shows the number on the printed invoice's row.
    if (auto* workspace = qobject_cast<TF_Nota_Entrada_Novo*>(Owner))
        n.Lista = &workspace->Q_Nota_Entrada;
    // For any other Owner, or a null one, qobject_cast gives null and n.Lista stays null, so only
    // the database is numbered.
    return NumeraNotaEntrada(BancoPorAlias(QString::fromUtf16(AliasBancoDados)), n);
}
