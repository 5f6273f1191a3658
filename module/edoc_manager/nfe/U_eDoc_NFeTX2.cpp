/*
 * Turns one stored NF-e into its TX2 text, a list of field lines between INCLUIR and SALVAR
 * markers, and stores that text. The full run loads the document's company, model and
 * technical-note switches, then appends header, references, billing, items, payment and e-mail to
 * one shared list, whose order is the order of the document. The queries are built once and
 * reused: each writer closes its query, binds the parameters and opens it again. The item and
 * payment writers bind the switches, so these must have been read for the same NF-e first. The
 * payment writer also looks back into the lines already written, and can run on its own because it
 * prepares the NF-e itself when needed.
 */
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2_SQL.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"

#include <QDate>

// The SQL texts are set once here; afterwards mostly parameters change. As the query objects are
// shared by all the writers, a nested loop needs a query of its own: opening the outer one again
// would lose its position.
struct TGeradorTX2NFe::Consultas {
    explicit Consultas(db::Database* b)
        : Q_TagsNFe(b)
        , Q_TagsNFeItem(b)
        , Q_ExisteCST(b)
        , Q_TagsNFeRefComplementoEntrada(b)
        , Q_nfRef_Exportacao_indireta(b)
        , Q_TagsNFeRefSaidaDocumentos(b)
        , Q_TagsNFeRefDevolucaoExportIndireta(b)
        , Q_TagsNFeItemExportacao(b)
        , Q_TagsNFeRefDevolucao(b)
        , Q_TagsNFeRefEntradaDocumentos(b)
        , Q_TagsNFeRefECF(b)
        , Q_TagsNFeRefCupom(b)
        , Q_TagsNFeRefNotasProdutor(b)
        , Q_ObsCont(b)
        , Q_TagsNFeItemCredPresumido(b)
        , Q_TagsNFeItemIndicadorOrigemCombustivel(b)
        , Q_TagsNFeFatura(b)
        , Q_TagsNFeDuplicatas(b)
        , Q_TagsNFeExportacao(b)
        , Q_TagsNFeAutorizaXML(b)
        , Q_TagsNFeItemDI(b)
        , Q_TagsNFeItemDIAdicoes(b)
        , Q_DetExportIndireta(b)
        , Q_buscaDrawBack(b)
        , Q_TagsNFePagamentoCartao(b)
        , Q_ParteNFe(b)
        , Q_Parte_YB(b)
        , Q_Emails(b)
        , Q_Dados(b)
    {
        Q_TagsNFe.SQL.SetText(nfe_tx2_sql::TagsNFe());
        Q_TagsNFeItem.SQL.SetText(nfe_tx2_sql::TagsNFeItem());
        Q_ExisteCST.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::ExisteCST));
        Q_TagsNFeRefComplementoEntrada.SQL.SetText(
            QString::fromUtf16(nfe_tx2_sql::TagsNFeRefComplementoEntrada));
        Q_nfRef_Exportacao_indireta.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::NfRefExportacaoIndireta));
        Q_TagsNFeRefSaidaDocumentos.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeRefSaidaDocumentos));
        Q_TagsNFeRefDevolucaoExportIndireta.SQL.SetText(
            QString::fromUtf16(nfe_tx2_sql::TagsNFeRefDevolucaoExportIndireta));
        Q_TagsNFeItemExportacao.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeItemExportacao));
        Q_TagsNFeRefDevolucao.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeRefDevolucao));
        Q_TagsNFeRefEntradaDocumentos.SQL.SetText(
            QString::fromUtf16(nfe_tx2_sql::TagsNFeRefEntradaDocumentos));
        Q_TagsNFeRefECF.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeRefECF));
        Q_TagsNFeRefCupom.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeRefCupom));
        Q_TagsNFeRefNotasProdutor.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeRefNotasProdutor));
        Q_ObsCont.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::ObsCont));
        Q_TagsNFeItemCredPresumido.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeItemCredPresumido));
        Q_TagsNFeItemIndicadorOrigemCombustivel.SQL.SetText(
            QString::fromUtf16(nfe_tx2_sql::TagsNFeItemIndicadorOrigemCombustivel));
        Q_TagsNFeFatura.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeFatura));
        Q_TagsNFeDuplicatas.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeDuplicatas));
        Q_TagsNFeExportacao.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeExportacao));
        Q_TagsNFeAutorizaXML.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeAutorizaXML));
        Q_TagsNFeItemDI.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeItemDI));
        Q_TagsNFeItemDIAdicoes.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFeItemDIAdicoes));
        Q_DetExportIndireta.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::DetExportIndireta));
        Q_buscaDrawBack.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::BuscaDrawBack));
        Q_TagsNFePagamentoCartao.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::TagsNFePagamentoCartao));
        Q_ParteNFe.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::ParteNFe));
        Q_Parte_YB.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::Parte_YB));
        Q_Emails.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::EmailsNFe));
        // The outer joins keep the invoice's row when it has no parameters or no carrier, so an
        // empty result means that the invoice itself does not exist. A missing carrier shows as a
        // null ID_ENTIDADE_TRANS.
        Q_Dados.SQL.SetText(QStringLiteral(
            "SELECT N.CHAVE_ACESSO, N.CODIGO_EMPRESA, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH,\n"
            "       NVL(V.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) NAO_ENVIA_TRANSP, V.TIPO_PESSOA,\n"
            "       P.IDENTIFICACAO_AMBIENTE_NFE, N.ID_ENTIDADE_DEST, T.ID_ENTIDADE ID_ENTIDADE_TRANS,\n"
            "       N.NUMERO_DOCUMENTO, NVL(N.TIPO_DOCUMENTO, 0) TIPO_DOCUMENTO\n"
            "  FROM KORDA_NFE.NOTA_FISCAL N\n"
            "  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
            "  LEFT JOIN KORDA_VEN.PARAMETROS V ON V.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
            "  LEFT JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = "
            "N.SEQUENCIAL_TRANSPORTADORA\n"
            " WHERE N.ID_NOTA_FISCAL = :id_nota"));
    }
    db::Query Q_TagsNFe, Q_TagsNFeItem, Q_ExisteCST, Q_TagsNFeRefComplementoEntrada,
        Q_nfRef_Exportacao_indireta, Q_TagsNFeRefSaidaDocumentos, Q_TagsNFeRefDevolucaoExportIndireta,
        Q_TagsNFeItemExportacao, Q_TagsNFeRefDevolucao, Q_TagsNFeRefEntradaDocumentos, Q_TagsNFeRefECF,
        Q_TagsNFeRefCupom, Q_TagsNFeRefNotasProdutor, Q_ObsCont, Q_TagsNFeItemCredPresumido,
        Q_TagsNFeItemIndicadorOrigemCombustivel, Q_TagsNFeFatura, Q_TagsNFeDuplicatas, Q_TagsNFeExportacao,
        Q_TagsNFeAutorizaXML, Q_TagsNFeItemDI, Q_TagsNFeItemDIAdicoes, Q_DetExportIndireta, Q_buscaDrawBack,
        Q_TagsNFePagamentoCartao, Q_ParteNFe, Q_Parte_YB, Q_Emails, Q_Dados;
    // The switches are 1 when the note is in force and 0 otherwise, as integers because they are
    // bound straight into the SQL. preparaNota fills them.
    int nt2023004 = 0;
    int nt2019001 = 0;
    int nt2020005_100 = 0;
};

namespace nfe_tx2 {

using Fecha = TFechaQueryTX2;

// Writes the current row only and leaves the cursor where it is; looping is up to the caller.
void bloco(QStringList& lista, const QString& grupo, db::Query& q)
{
    lista.append(QStringLiteral("INCLUIRPARTE=") + grupo);
    gerarCamposTX2(lista, q);
    lista.append(QStringLiteral("SALVARPARTE=") + grupo);
}

// The line "<nome>=..." among the lines written, the name in any case; -1 without one.
qsizetype linhaCampo(const QStringList& lista, const QString& nome)
{
    // The equals sign belongs to the prefix, so a name that merely begins another one does not
    // match: "NDUP_Y0" does not find "NDUP_Y08=001".
    const QString prefixo = nome + u'=';
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista.at(i).startsWith(prefixo, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The key list of the access keys already referenced by the document being written.
constexpr int ChaveReferencias = 33;

class ListaReferencias {
public:
    // Keys left by an earlier run would make the queries drop references that this document needs,
    // so the list starts empty.
    ListaReferencias() { LimpaClausulaIn(ChaveReferencias); }
    ~ListaReferencias()
    {
        if (m_limpa)
            return;
        // An exception leaving a destructor would end the program, so a failed cleaning is
        // swallowed here.
        try {
            LimpaClausulaIn(ChaveReferencias);
        } catch (...) {
            // Already leaving on an error: that error is the one reported.
        }
    }
    // The cleaning of the normal path, where a failure must reach the caller. The flag is set only
    // after success; if the cleaning throws, the destructor tries once more.
    void limpa()
    {
        LimpaClausulaIn(ChaveReferencias);
        m_limpa = true;
    }
    ListaReferencias(const ListaReferencias&) = delete;
    ListaReferencias& operator=(const ListaReferencias&) = delete;

private:
    bool m_limpa = false;
};

// Forgets, when the outermost writer ends, which NF-e the company, model
// and note switches were read for.
class NotaPreparada {
public:
    // A negative id means that no NF-e is prepared, which marks this guard as the outermost. In a
    // full run for id 123, the first guard sees -1 and will reset it; the payment writer's guard
    // sees 123 and leaves it alone.
    explicit NotaPreparada(double& id)
        : m_id(id)
        , m_externa(id < 0)
    {
    }
    ~NotaPreparada()
    {
        if (m_externa)
            m_id = -1;
    }
    NotaPreparada(const NotaPreparada&) = delete;
    NotaPreparada& operator=(const NotaPreparada&) = delete;

private:
    // A reference to the generator's own field: the destructor resets the field itself, not a
    // copy.
    double& m_id;
    bool m_externa;
};

// Dates here are day counts from 30/12/1899, so 1 January 2021 gives 44197. The payment writer
// compares it with start dates in the same form.
double DataInicioVigenciaIntermediador()
{
    return double(QDate(1899, 12, 30).daysTo(QDate(2021, 1, 1)));
}

} // namespace nfe_tx2

TGeradorTX2NFe::TGeradorTX2NFe(EdocManagerCore& nucleo, TContextoTX2NFe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_banco(nucleo.banco())
    , m_q(std::make_unique<Consultas>(nucleo.banco()))
{
}

// Defined here because Consultas is complete only in this file, and the unique_ptr needs the
// complete type to delete it.
TGeradorTX2NFe::~TGeradorTX2NFe() = default;

// Opens the query and counts it in m_comandos. Code that calls Open directly, as notaVigente and
// tipoDocumentoNFe do, is not counted.
db::Query& TGeradorTX2NFe::abre(db::Query& q)
{
    q.Open();
    ++m_comandos;
    return q;
}

// Reduces the environment shown to one capital letter: " homologação" gives "H". A blank text
// counts as production, "P".
QString TGeradorTX2NFe::letraAmbiente() const
{
    const QString texto = m_contexto.ambienteMostrado.trimmed();
    return texto.isEmpty() ? QStringLiteral("P") : texto.left(1).toUpper();
}

// Depends on m_modelo and m_empresa, so preparaNota must have run for the NF-e.
double TGeradorTX2NFe::vigencia(const QString& codigo, double versao) const
{
    return dataVigenciaNotaTecnica(m_banco, codigo, m_modelo, letraAmbiente(), versao, m_empresa);
}

bool TGeradorTX2NFe::notaVigente(const QString& codigo, double versao) const
{
    // The database's own date decides, not the workstation's, and TRUNC makes the note valid from
    // the start of its first day. A null start date falls to ELSE and answers false.
    db::Query q(m_banco);
    q.SQL.Add(
        QStringLiteral("SELECT CASE WHEN TRUNC(SYSDATE) >= KORDA_PDV.DATAVIGENCIANOTATECNICA(:C, :E, :M, :V, "
                       ":A) THEN 1 ELSE 0 END FROM DUAL"));
    q.ParamByName(QStringLiteral("C")).SetAsString(codigo);
    q.ParamByName(QStringLiteral("E")).SetAsFloat(m_empresa);
    q.ParamByName(QStringLiteral("M")).SetAsString(m_modelo);
    q.ParamByName(QStringLiteral("V")).SetAsFloat(versao);
    q.ParamByName(QStringLiteral("A")).SetAsString(letraAmbiente());
    q.Open();
    return q.Fields(0).AsInteger() == 1;
}

int TGeradorTX2NFe::tipoDocumentoNFe(double id_nota) const
{
    db::Query q(m_banco);
    q.SQL.Add(QStringLiteral("SELECT TIPO_DOCUMENTO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id_nota);
    q.Open();
    // An invoice that does not exist answers 0, which the payment writer treats as not being an
    // exit.
    return q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
}

void TGeradorTX2NFe::preparaNota(double id_nota, double empresa)
{
    // Company and model come before the switches because notaVigente binds both. Setting them
    // later would read the notes for the previous NF-e's company or model.
    m_idNota = id_nota;
    m_empresa = empresa;
    m_modelo = m_nucleo.modeloDocumentoNFe(id_nota);
    m_q->nt2023004 = notaVigente(QStringLiteral("2023.004"), 1.11) ? 1 : 0;
    m_q->nt2019001 = notaVigente(QStringLiteral("2019.001"), 1.62) ? 1 : 0;
    m_q->nt2020005_100 = notaVigente(QStringLiteral("2020.005"), 1.00) ? 1 : 0;
}

double TGeradorTX2NFe::gerarNumeroLote(QStringList& lista)
{
    // Each call takes a new number from the sequence, even if the batch is never sent. The 'f'
    // format with no decimals matters: the default one would write 1234567 as "1.23457e+06".
    const double numero = ProximoSequencial(QStringLiteral("KORDA_NFE.SQ_NUMERO_LOTE"));
    lista.append(LinhaTX2(QStringLiteral("NumLote"), QString::number(numero, 'f', 0)));
    return numero;
}

// The lines are gathered in a local list and handed over at the end, so a failure on the way
// leaves nfe.NFe and the stored text as they were. The access key is set earlier, as soon as it
// has been read.
void TGeradorTX2NFe::gerarTX2NFe(TNFe& nfe)
{
    const double id = nfe.id_nota;
    QStringList lista;
    lista.append(QStringLiteral("INCLUIR"));

    db::Query& dados = m_q->Q_Dados;
    nfe_tx2::Fecha fechaDados(dados);
    reabre(dados, "id_nota", id);
    if (dados.IsEmpty())
        throw Excecao(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    // Has to be built before preparaNota. Built after it, the guard would find the id already set,
    // take itself for an inner one and leave the NF-e marked as prepared.
    nfe_tx2::NotaPreparada preparada(m_idNota);
    preparaNota(id, dados.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());

    db::Query& cst = m_q->Q_ExisteCST;
    reabre(cst, "id_nota", id);
    // The columns are read by position: CST 900, CST 51, then the single-phase flag. A null counts
    // as 0, and the values are copied out before the query is closed.
    const auto flag = [&cst](int i) { return cst.Fields(i).IsNull() ? 0 : int(cst.Fields(i).AsInteger()); };
    const int cst900 = flag(0), cst51 = flag(1), monofasica = flag(2);
    cst.Close();

    QString hash;
    // The hash is made only when the company's parameter is 1; otherwise an empty text is bound.
    // With the parameter on, a missing CSRT stops the NF-e before the header is read, rather than
    // sending it without the hash.
    if (dados.FieldByName(QStringLiteral("ENVIA_HASH")).AsInteger() == 1) {
        const QString csrt = CSRTEmpresa(m_empresa);
        if (csrt.trimmed().isEmpty())
            throw Excecao(
                QStringLiteral("Atenção! O envio do hash do responsável técnico está ativo, mas o CSRT "
                               "da empresa ") +
                QString::number(qint64(m_empresa)) + QStringLiteral(" não está configurado!"));
        hash =
            hashCSRT(csrt.trimmed(), dados.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString().trimmed());
    }

    db::Query& tags = m_q->Q_TagsNFe;
    nfe_tx2::Fecha fechaTags(tags);
    tags.Close();
    tags.ParamByName(QStringLiteral("id_nota")).SetAsFloat(id);
    tags.ParamByName(QStringLiteral("existeCST900")).SetAsInteger(cst900);
    // No field of the current layouts reads it; bound where a query still does.
    if (db::Param* p = tags.Params.FindParam(QStringLiteral("existeCST51")))
        p->SetAsInteger(cst51);
    tags.ParamByName(QStringLiteral("existeCSTMonofasica")).SetAsInteger(monofasica);
    // An empty printer name is bound as null, not as an empty text.
    tags.ParamByName(QStringLiteral("impressora_edoc"))
        .SetValue(m_contexto.impressora.isEmpty() ? rtl::Variant() : rtl::Variant(m_contexto.impressora));
    tags.ParamByName(QStringLiteral("NAO_ENVIA_TRANSP"))
        .SetAsInteger(dados.FieldByName(QStringLiteral("NAO_ENVIA_TRANSP")).AsInteger());
    tags.ParamByName(QStringLiteral("AMBIENTE")).SetAsString(letraAmbiente());
    tags.ParamByName(QStringLiteral("hashCSRT")).SetAsString(hash);
    abre(tags);
    // ID_A03 carries the prefix "NFe" before the key, so "NFe3524..." becomes "3524...". No row,
    // or nothing after the prefix, leads to the error below.
    const QString chave =
        tags.IsEmpty() ? QString() : tags.FieldByName(QStringLiteral("ID_A03")).AsString().mid(3);
    if (chave.trimmed().isEmpty())
        throw Excecao(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    nfe.chave_acesso = chave;

    for (tags.First(); !tags.Eof(); tags.Next()) {
        // Type 0 is an entry invoice, and only that gets the category check. Both checks come
        // before the row's lines are added; the messages of this one go to the manager's log.
        if (tags.FieldByName(QStringLiteral("TPNF_B11")).AsInteger() == 0)
            validarCategoriaNotaEntrada(
                m_banco, id, [this](const QString& t, const QColor& c) { m_nucleo.exibirLog(t, c); });
        validarSeriePessoaFisica(int(tags.FieldByName(QStringLiteral("SERIE_B07")).AsInteger()),
                                 dados.FieldByName(QStringLiteral("TIPO_PESSOA")).AsString() == u"F");
        gerarCamposTX2(lista, tags);
        gerarReferenciasTX2NFe(lista, id);
        // Billing receives the environment stored in the company's parameters, not the letter
        // derived from the window as the header query does.
        gerarCobrancaTX2NFe(lista, id,
                            dados.FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).AsFloat());
        gerarExportacaoTX2NFe(lista, id);
        gerarObsContTX2NFe(lista, id);
        gerarTX2NFeAutorizaXML(lista, id);
    }
    tags.Close();

    gerarItensTX2NFe(lista, id);
    // Payment must follow the header: it searches the list for the indIntermed_B25c line and may
    // remove it.
    gerarPagamentoTX2NFe(lista, id);
    // This reopens and then closes Q_Dados, so nothing after it may read `dados`.
    gerarEmailTX2NFe(lista, id);
    lista.append(QStringLiteral("SALVAR"));
    nfe.NFe = lista;
    // The stored text is the same list as in nfe.NFe, one field or marker per line, joined by CR
    // LF.
    gravarTX2NFe(m_banco, id, lista.join(QStringLiteral("\r\n")));
}

db::Query& TGeradorTX2NFe::reabre(db::Query& q, const char* parametro, double id)
{
    // Closed first so that the new parameter value takes effect on opening. It serves queries with
    // a single parameter to bind; those with more are bound by hand in their writers.
    q.Close();
    q.ParamByName(QString::fromLatin1(parametro)).SetAsFloat(id);
    return abre(q);
}

void TGeradorTX2NFe::blocos(QStringList& lista, const QString& grupo, db::Query& q, const char* parametro,
                            double id)
{
    nfe_tx2::Fecha fecha(q);
    // One group per row, in the query's order; a query without rows writes nothing, not even the
    // markers.
    for (reabre(q, parametro, id); !q.Eof(); q.Next())
        nfe_tx2::bloco(lista, grupo, q);
}

void TGeradorTX2NFe::camposPrimeiraLinha(QStringList& lista, db::Query& q, const char* parametro, double id)
{
    nfe_tx2::Fecha fecha(q);
    // Only the first row counts, and it gets no markers of its own: its fields join whatever block
    // is open in the list, the item's or the document's.
    if (!reabre(q, parametro, id).IsEmpty())
        gerarCamposTX2(lista, q);
}

void TGeradorTX2NFe::gerarReferenciasTX2NFe(QStringList& lista, double id_nota)
{
    // The complemented invoice, the indirectly exported goods, returns, the
    // entry's and the exit's documents, coupons, producer invoices and the
    // goods of a returned indirect export, in that order.
    const std::initializer_list<db::Query*> consultas{&m_q->Q_TagsNFeRefComplementoEntrada,
                                                      &m_q->Q_nfRef_Exportacao_indireta,
                                                      &m_q->Q_TagsNFeRefDevolucao,
                                                      &m_q->Q_TagsNFeRefEntradaDocumentos,
                                                      &m_q->Q_TagsNFeRefSaidaDocumentos,
                                                      &m_q->Q_TagsNFeRefECF,
                                                      &m_q->Q_TagsNFeRefCupom,
                                                      &m_q->Q_TagsNFeRefNotasProdutor,
                                                      &m_q->Q_TagsNFeRefDevolucaoExportIndireta};
    if (!m_contexto.referenciasUnicas) {
        for (db::Query* q : consultas) {
            // Both paths set the REFUNICA blocks explicitly, since the query objects stay alive
            // from one NF-e to the next.
            AtivaBlocosSQL(*q, {QStringLiteral("REFUNICA")}, false);
            blocos(lista, QStringLiteral("Nref"), *q, "id_nota", id_nota);
        }
        return;
    }
    // A key the list holds is left out by the later queries; the list is
    // emptied before and after, also when a query fails. Coupons of a
    // fiscal printer have no key and are never left out.
    nfe_tx2::ListaReferencias lista33;
    for (db::Query* q : consultas) {
        AtivaBlocosSQL(*q, {QStringLiteral("REFUNICA")}, true);
        nfe_tx2::Fecha fecha(*q);
        // The key enters the list while the query is already open, so it affects the queries
        // opened after this one, not the rows still to come here. That is why the order of the
        // queries decides which of them writes a repeated key.
        for (reabre(*q, "id_nota", id_nota); !q->Eof(); q->Next()) {
            // A query without this column, or a row with a blank key, is still written; it just
            // adds nothing to the list.
            const db::Field* chave = q->FindField(QStringLiteral("REFNFE_BA02"));
            if (chave != nullptr && !chave->IsNull() && !chave->AsString().trimmed().isEmpty())
                InsereClausulaIn(nfe_tx2::ChaveReferencias, rtl::Variant(chave->AsString()));
            nfe_tx2::bloco(lista, QStringLiteral("Nref"), *q);
        }
    }
    // Called explicitly so that a failed cleaning is reported; the destructor would hide it.
    lista33.limpa();
}

void TGeradorTX2NFe::gerarObsContTX2NFe(QStringList& lista, double id_nota)
{
    camposPrimeiraLinha(lista, m_q->Q_ObsCont, "id_nota", id_nota);
}

void TGeradorTX2NFe::gerarCobrancaTX2NFe(QStringList& lista, double id_nota, double ambiente)
{
    db::Query& fatura = m_q->Q_TagsNFeFatura;
    nfe_tx2::Fecha fecha(fatura);
    fatura.Close();
    fatura.ParamByName(QStringLiteral("id_nota")).SetAsFloat(id_nota);
    fatura.ParamByName(QStringLiteral("ambiente")).SetAsFloat(ambiente);
    abre(fatura);
    // Without an invoice row the installments are not written either, as their query is not even
    // opened.
    if (fatura.IsEmpty())
        return;
    lista.append(QStringLiteral("INCLUIRCOBRANCA"));
    gerarCamposTX2(lista, fatura);
    lista.append(QStringLiteral("SALVARCOBRANCA"));

    db::Query& dup = m_q->Q_TagsNFeDuplicatas;
    nfe_tx2::Fecha fechaDup(dup);
    dup.Close();
    dup.ParamByName(QStringLiteral("id_nota")).SetAsFloat(id_nota);
    int numero = 0;
    for (abre(dup); !dup.Eof(); dup.Next()) {
        lista.append(QStringLiteral("INCLUIRCOBRANCA"));
        // The number comes from a counter that starts again for each NF-e, not from the row:
        // "001", "002" and so on in the query's order. Padding does not cut, so the thousandth
        // would be "1000".
        lista.append(LinhaTX2(QStringLiteral("NDUP_Y08"), QString::number(++numero).rightJustified(3, u'0')));
        gerarCamposTX2(lista, dup);
        lista.append(QStringLiteral("SALVARCOBRANCA"));
    }
}

void TGeradorTX2NFe::gerarExportacaoTX2NFe(QStringList& lista, double id_nota)
{
    camposPrimeiraLinha(lista, m_q->Q_TagsNFeExportacao, "id_nota", id_nota);
}

void TGeradorTX2NFe::gerarTX2NFeAutorizaXML(QStringList& lista, double id_nota)
{
    blocos(lista, QStringLiteral("AUTXML"), m_q->Q_TagsNFeAutorizaXML, "id_nota", id_nota);
}

// Writes one block per item. The nested groups go in before SALVARITEM, which keeps them inside
// their own item.
void TGeradorTX2NFe::gerarItensTX2NFe(QStringList& lista, double id_nota)
{
    db::Query& q = m_q->Q_TagsNFeItem;
    nfe_tx2::Fecha fecha(q);
    q.Close();
    q.ParamByName(QStringLiteral("id_nota_fiscal")).SetAsFloat(id_nota);
    q.ParamByName(QStringLiteral("NT_2020005_100")).SetAsInteger(m_q->nt2020005_100);
    q.ParamByName(QStringLiteral("NT_2023004")).SetAsInteger(m_q->nt2023004);
    q.ParamByName(QStringLiteral("NT_2019001")).SetAsInteger(m_q->nt2019001);
    for (abre(q); !q.Eof(); q.Next()) {
        lista.append(QStringLiteral("INCLUIRITEM"));
        gerarCamposTX2(lista, q);
        // The item's key is taken from the last column by position, so a column added to the query
        // has to go before it. With a null key the item is written without its nested groups.
        const db::Field& chave = q.Fields(q.FieldCount() - 1);
        if (!chave.IsNull()) {
            gerarDITX2NFe(lista, chave.AsFloat());
            gerarCreditoPresumidoTX2NFe(lista, chave.AsFloat());
            gerarTX2NFeItemExportacao(lista, chave.AsFloat());
            gerarDetExportTX2NFe(lista, chave.AsFloat());
            gerarOrigemCombustivelTX2NFe(lista, chave.AsFloat());
        }
        lista.append(QStringLiteral("SALVARITEM"));
    }
}

void TGeradorTX2NFe::gerarDITX2NFe(QStringList& lista, double id_item_nota)
{
    db::Query& di = m_q->Q_TagsNFeItemDI;
    nfe_tx2::Fecha fecha(di);
    di.Close();
    di.ParamByName(QStringLiteral("id_item_nota")).SetAsFloat(id_item_nota);
    di.ParamByName(QStringLiteral("NT_2023004")).SetAsInteger(m_q->nt2023004);
    for (abre(di); !di.Eof(); di.Next()) {
        // An import declaration stays open while its additions are written, so the ADI groups fall
        // inside it: DI, ADI, ADI, end of DI.
        lista.append(QStringLiteral("INCLUIRPARTE=DI"));
        gerarCamposTX2(lista, di);
        db::Query& adicoes = m_q->Q_TagsNFeItemDIAdicoes;
        nfe_tx2::Fecha fechaAdicoes(adicoes);
        adicoes.Close();
        adicoes.ParamByName(QStringLiteral("id_item_nota_di"))
            .SetAsFloat(di.Fields(di.FieldCount() - 1).AsFloat());
        for (abre(adicoes); !adicoes.Eof(); adicoes.Next())
            nfe_tx2::bloco(lista, QStringLiteral("ADI"), adicoes);
        lista.append(QStringLiteral("SALVARPARTE=DI"));
    }
}

void TGeradorTX2NFe::gerarCreditoPresumidoTX2NFe(QStringList& lista, double id_item_nota)
{
    db::Query& q = m_q->Q_TagsNFeItemCredPresumido;
    nfe_tx2::Fecha fecha(q);
    q.Close();
    q.ParamByName(QStringLiteral("id_item_nota")).SetAsFloat(id_item_nota);
    q.ParamByName(QStringLiteral("NT_2019001")).SetAsInteger(m_q->nt2019001);
    abre(q);
    // At most one I05G group is written per item; rows after the first are ignored.
    if (!q.IsEmpty())
        nfe_tx2::bloco(lista, QStringLiteral("I05G"), q);
}

void TGeradorTX2NFe::gerarTX2NFeItemExportacao(QStringList& lista, double id_item_nota)
{
    camposPrimeiraLinha(lista, m_q->Q_TagsNFeItemExportacao, "id_item_nota", id_item_nota);
}

void TGeradorTX2NFe::gerarOrigemCombustivelTX2NFe(QStringList& lista, double id_item_nota)
{
    blocos(lista, QStringLiteral("LA18"), m_q->Q_TagsNFeItemIndicadorOrigemCombustivel, "id_item_nota",
           id_item_nota);
}

// Writes the export detail in one of two shapes. With indirect export rows, each gives a detExport
// holding the drawback number, if there is one, and its own ExportInd. Without them, a drawback
// number alone gives a single detExport, and lacking both nothing is written.
void TGeradorTX2NFe::gerarDetExportTX2NFe(QStringList& lista, double id_item_nota)
{
    db::Query& exp = m_q->Q_DetExportIndireta;
    db::Query& draw = m_q->Q_buscaDrawBack;
    nfe_tx2::Fecha fecha(exp);
    nfe_tx2::Fecha fechaDraw(draw);
    // Takes the first drawback number of the item. It uses a separate query, so it can run inside
    // the loop over the exports without moving that cursor; an item with three export rows repeats
    // the same number in all three.
    const auto drawback = [&]() {
        reabre(draw, "id_item_nota", id_item_nota);
        return draw.IsEmpty() ? QString() : draw.Fields(0).AsString();
    };
    reabre(exp, "id_item_nota", id_item_nota);
    if (exp.IsEmpty()) {
        const QString numero = drawback();
        if (!numero.isNull() && !numero.isEmpty()) {
            lista.append(QStringLiteral("INCLUIRPARTE=detExport"));
            lista.append(LinhaTX2(QStringLiteral("nDraw_I51"), numero));
            lista.append(QStringLiteral("SALVARPARTE=detExport"));
        }
        return;
    }
    for (exp.First(); !exp.Eof(); exp.Next()) {
        lista.append(QStringLiteral("INCLUIRPARTE=detExport"));
        const QString numero = drawback();
        if (!numero.isEmpty())
            lista.append(LinhaTX2(QStringLiteral("nDraw_I51"), numero));
        nfe_tx2::bloco(lista, QStringLiteral("ExportInd"), exp);
        lista.append(QStringLiteral("SALVARPARTE=detExport"));
    }
}

void TGeradorTX2NFe::gerarPagamentoTX2NFe(QStringList& lista, double id_nota_fiscal)
{
    // Written on its own, the NF-e's company, model and notes are read here,
    // and again for the next call.
    nfe_tx2::NotaPreparada preparada(m_idNota);
    // In a full run the NF-e is already prepared and this is skipped. On its own, the company is
    // looked up first, and 0 is used when the invoice does not exist.
    if (m_idNota != id_nota_fiscal) {
        db::Query q(m_banco);
        q.SQL.Add(
            QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsFloat(id_nota_fiscal);
        abre(q);
        preparaNota(id_nota_fiscal, q.IsEmpty() ? 0 : q.Fields(0).AsFloat());
    }
    QString enviou = QStringLiteral("0");
    // The header's own line tells whether an intermediary was declared: "indIntermed_B25c=1" gives
    // "1"; any other value, or no such line, gives "0".
    qsizetype linhaIntermed = nfe_tx2::linhaCampo(lista, QStringLiteral("indIntermed_B25c"));
    if (linhaIntermed >= 0)
        enviou = lista.at(linhaIntermed).section(u'=', 1).trimmed() == u"1" ? QStringLiteral("1")
                                                                            : QStringLiteral("0");

    QString ambiente = m_contexto.ambienteMostrado.trimmed();
    // The environment shown in the window comes first; if blank, the service is asked for its
    // status, and if that gives none either, production is assumed.
    if (ambiente.isEmpty()) {
        ambiente =
            validarStatus(m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/nfce/status"))).ambiente;
        if (ambiente.trimmed().isEmpty())
            ambiente = QStringLiteral("P");
    }
    const TContextoTX2NFe salvo = m_contexto;
    // The calls below take the environment from the context through letraAmbiente, so the one just
    // found is put there for them and the context is put back afterwards.
    m_contexto.ambienteMostrado = ambiente;
    const double inicio = vigencia(QStringLiteral("2020.006"), 1);
    const int nt110 = notaVigente(QStringLiteral("2020.006"), 1.10) ? 1 : 0;
    const int nt120 = notaVigente(QStringLiteral("2020.006"), 1.20) ? 1 : 0;
    m_contexto = salvo;
    const QString cnpjIntermed = m_nucleo.cnpjIntermediadorNFe(id_nota_fiscal);
    const QString perfil = m_nucleo.perfilCategoriaNFe(id_nota_fiscal);
    const bool saida = tipoDocumentoNFe(id_nota_fiscal) == 1;

    db::Query hoje(m_banco);
    hoje.SQL.Add(QStringLiteral("SELECT SYSDATE FROM DUAL"));
    abre(hoje);
    const double agora = hoje.Fields(0).AsDateTime();

    // Codes 16 to 19 only once the note is in force: the NF-e goes back to typing.
    const auto validaCodigo = [&](db::Query& q) {
        // Text that is not a number becomes 0 and passes. With a start at 44287, code 17 at
        // 44286.9 is refused, since 44286 is less than 44287; the time of day is cut off on both
        // sides.
        const int codigo = q.FieldByName(QStringLiteral("TPAG_YA02")).AsString().toInt();
        if (codigo >= 16 && codigo <= 19 && int(agora) < int(inicio)) {
            m_nucleo.exibirLog(
                QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão "
                               "válidos a partir do dia ") +
                    rtl::DateTimeToStr(inicio) + QStringLiteral(" para o ambiente de ") + ambiente + u'.',
                Qt::red);
            // The status has to be changed before the abort, which leaves the whole generation at
            // once.
            setarSituacaoNFeDigitacao(m_banco, id_nota_fiscal);
            rtl::Abort();
        }
    };
    // One binder for three queries that do not share the same parameters: a name the query lacks
    // is skipped. It captures by reference, so a later change to `enviou` reaches the queries
    // bound after it.
    const auto parametros = [&](db::Query& q) {
        for (const char* nome : {"ENVIOU_B25C", "CNPJ_INTERMED", "ID_PERFIL", "NT_2020006_110",
                                 "NT_2020006_120", "NT_2023004", "id_nota_fiscal", "ID_NOTA_FISCAL"}) {
            const QString n = QString::fromLatin1(nome);
            if (q.Params.FindParam(n) == nullptr)
                continue;
            db::Param& p = q.ParamByName(n);
            if (n == u"ENVIOU_B25C")
                p.SetAsString(enviou);
            else if (n == u"CNPJ_INTERMED")
                p.SetAsString(cnpjIntermed);
            else if (n == u"ID_PERFIL")
                p.SetAsString(perfil);
            else if (n == u"NT_2020006_110")
                p.SetAsInteger(nt110);
            else if (n == u"NT_2020006_120")
                p.SetAsInteger(nt120);
            else if (n == u"NT_2023004")
                p.SetAsInteger(m_q->nt2023004);
            else
                p.SetAsFloat(id_nota_fiscal);
        }
    };
    // Opens the YB query and tells whether it has a row, leaving it on that row for the caller to
    // write.
    const auto blocoYB = [&](db::Query& yb) {
        yb.Close();
        parametros(yb);
        abre(yb);
        return !yb.IsEmpty();
    };

    db::Query& cartao = m_q->Q_TagsNFePagamentoCartao;
    db::Query& yb = m_q->Q_Parte_YB;
    nfe_tx2::Fecha fechaCartao(cartao);
    nfe_tx2::Fecha fechaYB(yb);
    cartao.Close();
    parametros(cartao);
    abre(cartao);
    // All the card payments are checked before any of them is written, so a refused code leaves no
    // partial payment in the list. The loop ends past the last row, hence the second First below.
    for (cartao.First(); !cartao.Eof(); cartao.Next())
        validaCodigo(cartao);
    // Card payments, when present, are the whole payment part: the general query is not opened and
    // the function returns here.
    if (!cartao.IsEmpty()) {
        const bool temYB = blocoYB(yb);
        for (cartao.First(); !cartao.Eof(); cartao.Next())
            nfe_tx2::bloco(lista, QStringLiteral("YA"), cartao);
        // The date is tested here because this path does not lower `enviou` when the note is not
        // yet in force, as the general path does.
        if (enviou == u"1" && saida && int(agora) >= int(inicio) && temYB)
            nfe_tx2::bloco(lista, QStringLiteral("YB"), yb);
        return;
    }

    // The start must lie strictly after 1 January 2021 and already be reached by the server's
    // clock. A start of exactly 44197 therefore counts as not in force.
    const bool vigente = inicio > nfe_tx2::DataInicioVigenciaIntermediador() && inicio <= DataHoraServidor();
    if (!vigente && linhaIntermed >= 0) {
        // Removing the header's line shifts those after it, so the index must not be used again.
        // Setting `enviou` to "0" also binds that value in the queries below and keeps the YB
        // group out, so that header and payment agree.
        lista.removeAt(linhaIntermed);
        enviou = QStringLiteral("0");
    }
    db::Query& parte = m_q->Q_ParteNFe;
    nfe_tx2::Fecha fechaParte(parte);
    parte.Close();
    parametros(parte);
    abre(parte);
    if (!parte.IsEmpty())
        validaCodigo(parte);
    // Opened after `enviou` has its final value, since that value is one of its parameters.
    const bool temYB = blocoYB(yb);
    for (parte.First(); !parte.Eof(); parte.Next())
        nfe_tx2::bloco(lista, QStringLiteral("YA"), parte);
    // No date test is needed here: `enviou` is "1" only if the header's line was found, and that
    // line has been dropped when the note is not in force.
    if (enviou == u"1" && saida && temYB)
        nfe_tx2::bloco(lista, QStringLiteral("YB"), yb);
}

void TGeradorTX2NFe::gerarEmailTX2NFe(QStringList& lista, double id_nota)
{
    db::Query& dados = m_q->Q_Dados;
    reabre(dados, "id_nota", id_nota);
    const QString numero = dados.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    db::Query& q = m_q->Q_Emails;
    nfe_tx2::Fecha fecha(q);
    const auto enderecos = [&](const db::Field& entidade) {
        // This inner list holds the addresses and hides the document's list of the same name, so
        // nothing is added to the TX2 here. A null entity, such as an absent carrier, gives an
        // empty list.
        QStringList lista;
        if (entidade.IsNull())
            return lista;
        q.Close();
        q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade.AsFloat());
        for (abre(q); !q.Eof(); q.Next())
            lista << q.Fields(0).AsString().trimmed();
        return lista;
    };
    const QString destinatario = enderecos(dados.FieldByName(QStringLiteral("ID_ENTIDADE_DEST"))).join(u',');
    const QString transportadora =
        enderecos(dados.FieldByName(QStringLiteral("ID_ENTIDADE_TRANS"))).join(u',');
    dados.Close();
    if (!destinatario.isEmpty() && !transportadora.isEmpty()) {
        lista.append(LinhaTX2(QStringLiteral("EmailDestinatario"), destinatario));
        lista.append(LinhaTX2(QStringLiteral("EmailCCo"), transportadora));
    } else if (!destinatario.isEmpty() || !transportadora.isEmpty()) {
        // Exactly one of the two is filled here, so joining them simply yields that one: a carrier
        // alone becomes the main recipient instead of a copy.
        lista.append(LinhaTX2(QStringLiteral("EmailDestinatario"), destinatario + transportadora));
    }
    // Without any address the subject, text and attachment lines are left out too.
    if (destinatario.isEmpty() && transportadora.isEmpty())
        return;
    lista.append(LinhaTX2(QStringLiteral("Assunto"), QStringLiteral("NOTA FISCAL ELETRÔNICA : ") + numero));
    lista.append(LinhaTX2(QStringLiteral("Texto"),
                          QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ")));
    lista.append(LinhaTX2(QStringLiteral("AnexaPDF"), QStringLiteral("1")));
}
