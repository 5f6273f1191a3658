/*
 * Turns one CT-e into TX2 text by running a set of queries and writing their rows as groups of
 * lines. gerarTX2CTe drives it: the header comes first and supplies the access key, the other
 * methods append their groups to the same list, and the joined text is stored last. The queries
 * live in one Consultas object shared by generation and validation, so a method reopens its query
 * for the CT-e at hand and holds a Fecha guard while reading it. validarTagsCTe reads the vehicle
 * and header queries again to log field errors, and gerarLoteEnvioCTe numbers a batch.
 */
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/core/U_eDoc_TX2Linha.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2_SQL.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/CteLayout.h"

#include <QColor>

// The SQL texts are set once, in the constructor; after that a run changes only the parameters.
// Queries that are read while another is still being walked need their own object, as the
// complement and its components do.
struct TGeradorTX2CTe::Consultas {
    explicit Consultas(db::Database* b)
        : Q_TagsCTe(b)
        , Q_TagsCTeInfNFe(b)
        , Q_TagsCTeInfOutros(b)
        , Q_TagsCTeCompPrest(b)
        , Q_TagsCTeCarga(b)
        , Q_TagsCTeSeguro(b)
        , Q_CTeDocAnteeriorEmissor(b)
        , Q_CteDocAnterior(b)
        , Q_TagsCTeDocMultimodal(b)
        , Q_TagsCTeComplemento(b)
        , Q_TagsCTeComplementoCompPrest(b)
        , Q_TagsCTeValePedagio(b)
        , Q_TagsCTeVeiculos(b)
        , Q_TagsCTeMotoristas(b)
        , Q_EnvEmail(b)
        , Q_Dados(b)
    {
        Q_TagsCTe.SQL.SetText(cte_tx2_sql::TagsCTe());
        Q_TagsCTeInfNFe.SQL.SetText(cte_tx2_sql::TagsCTeInfNFe());
        Q_TagsCTeInfOutros.SQL.SetText(cte_tx2_sql::TagsCTeInfOutros());
        Q_TagsCTeCompPrest.SQL.SetText(cte_tx2_sql::TagsCTeCompPrest());
        Q_TagsCTeCarga.SQL.SetText(cte_tx2_sql::TagsCTeCarga());
        Q_TagsCTeSeguro.SQL.SetText(cte_tx2_sql::TagsCTeSeguro());
        Q_CTeDocAnteeriorEmissor.SQL.SetText(cte_tx2_sql::CTeDocAnteriorEmissor());
        Q_CteDocAnterior.SQL.SetText(cte_tx2_sql::CteDocAnterior());
        Q_TagsCTeDocMultimodal.SQL.SetText(cte_tx2_sql::TagsCTeDocMultimodal());
        Q_TagsCTeComplemento.SQL.SetText(cte_tx2_sql::TagsCTeComplemento());
        Q_TagsCTeComplementoCompPrest.SQL.SetText(cte_tx2_sql::TagsCTeComplementoCompPrest());
        Q_TagsCTeValePedagio.SQL.SetText(cte_tx2_sql::TagsCTeValePedagio());
        Q_TagsCTeVeiculos.SQL.SetText(cte_tx2_sql::TagsCTeVeiculos());
        Q_TagsCTeMotoristas.SQL.SetText(cte_tx2_sql::TagsCTeMotoristas());
        Q_EnvEmail.SQL.SetText(cte_tx2_sql::EnvEmail());
        // The LEFT JOIN keeps the CT-e when its company has no parameters row, and NVL then gives
        // ENVIA_HASH 0, which means no hash.
        Q_Dados.SQL.SetText(QStringLiteral(
            "SELECT C.CHAVE_ACESSO, C.CODIGO_EMPRESA, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH\n"
            "  FROM KORDA_FIS.CTE C\n"
            "  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
            " WHERE C.ID_CTE = :id_cte"));
    }
    db::Query Q_TagsCTe, Q_TagsCTeInfNFe, Q_TagsCTeInfOutros, Q_TagsCTeCompPrest, Q_TagsCTeCarga,
        Q_TagsCTeSeguro, Q_CTeDocAnteeriorEmissor, Q_CteDocAnterior, Q_TagsCTeDocMultimodal,
        Q_TagsCTeComplemento, Q_TagsCTeComplementoCompPrest, Q_TagsCTeValePedagio, Q_TagsCTeVeiculos,
        Q_TagsCTeMotoristas, Q_EnvEmail, Q_Dados;
};

namespace cte_tx2 {

using Fecha = TFechaQueryTX2;

// The row's fields with their ids as the CT-e layout spells them: the
// database reports every column name in upper case.
void campos(QStringList& lista, db::Query& q)
{
    // Built on the first call and reused. It is the NF-e policy with just the field naming
    // replaced, so other changes to that policy reach the CT-e too.
    static const TPoliticaTX2 politica = [] {
        TPoliticaTX2 p = PoliticaTX2NFe();
        p.nomeCampo = &edoc::cteFieldId;
        return p;
    }();
    gerarCamposTX2(lista, q, politica);
}

// Writes the current row only and does not move the query. Opening and closing lines come from the
// same name, so they match: Comp gives incluirComp, the fields, then salvarComp.
void grupo(QStringList& lista, const QString& nome, db::Query& q)
{
    lista.append(QStringLiteral("incluir") + nome);
    campos(lista, q);
    lista.append(QStringLiteral("salvar") + nome);
}

// Two letters per state; the FN pair included.
constexpr char16_t CodigosUF[] = u"SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO";

} // namespace cte_tx2

TGeradorTX2CTe::TGeradorTX2CTe(EdocManagerCore& nucleo, TPoliticaTX2CTe politica)
    : m_nucleo(nucleo)
    , m_politica(politica)
    , m_banco(nucleo.banco())
    , m_q(std::make_unique<Consultas>(nucleo.banco()))
{
}

// Defined where Consultas is complete, as the unique_ptr that owns it requires.
TGeradorTX2CTe::~TGeradorTX2CTe() = default;

// Closes before binding so that Open runs the SQL again for the new id. It returns the query to
// let callers test or loop on it directly. It suits queries whose one parameter is id_cte; the
// header and the complement's components take others and are opened by hand.
db::Query& TGeradorTX2CTe::reabre(db::Query& q, double id_cte)
{
    q.Close();
    q.ParamByName(QStringLiteral("id_cte")).SetAsFloat(id_cte);
    q.Open();
    return q;
}

// Writes one group per row, in the order the query returns them; with no rows the list is left as
// it was.
void TGeradorTX2CTe::grupos(QStringList& lista, const QString& grupo, db::Query& q, double id_cte)
{
    cte_tx2::Fecha fecha(q);
    for (reabre(q, id_cte); !q.Eof(); q.Next())
        cte_tx2::grupo(lista, grupo, q);
}

// Gives an empty text when the CT-e is not found or its company's flag is not 1. Otherwise the
// hash is worked out from the company and the access key already stored on the CT-e, so that key
// has to be in the table beforehand.
QString TGeradorTX2CTe::hashCSRTCTe(double id_cte)
{
    db::Query& dados = m_q->Q_Dados;
    cte_tx2::Fecha fecha(dados);
    reabre(dados, id_cte);
    if (dados.IsEmpty() || dados.FieldByName(QStringLiteral("ENVIA_HASH")).AsInteger() != 1)
        return {};
    return hashCSRTEmpresa(dados.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(),
                           dados.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

// Nothing is stored until all the groups are built, so an exception on the way leaves the saved
// text as it was. By then cte.chave_acesso may already be set, while cte.CTe is filled only at the
// end.
void TGeradorTX2CTe::gerarTX2CTe(TCTe& cte)
{
    QStringList lista;
    const double id = cte.id_cte;
    // Needed before the header opens, because the header query takes the hash as a parameter.
    const QString hash = hashCSRTCTe(id);

    db::Query& tags = m_q->Q_TagsCTe;
    {
        cte_tx2::Fecha fecha(tags);
        tags.Close();
        tags.ParamByName(QStringLiteral("id_cte")).SetAsFloat(id);
        tags.ParamByName(QStringLiteral("hashCSRT")).SetAsString(hash);
        tags.Open();
        // ID_3 is the key behind a three-character prefix: mid(3, 44) skips positions 0 to 2 and
        // takes 3 to 46, so a 47-character id yields a 44-digit key. A missing row gives an empty
        // key and is refused by the same test.
        const QString chave =
            tags.IsEmpty() ? QString() : tags.FieldByName(QStringLiteral("ID_3")).AsString().mid(3, 44);
        if (chave.trimmed().isEmpty())
            throw Excecao(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
        cte.chave_acesso = chave;
        cte_tx2::grupo(lista, QStringLiteral("CTe"), tags);
    }
    // These calls append to one list, so their order is the order of the groups in the stored
    // text.
    gerarTX2CTeDocumentos(lista, cte);
    gerarTX2CTeComponentes(lista, cte);
    gerarTX2CTeCarga(lista, cte);
    gerarTX2CTeSeguro(lista, cte);
    gerarTX2CTeDocAnterior(lista, cte);
    gerarTX2CTeMultimodal(lista, cte);
    gerarTX2CTeComplemento(lista, cte);
    gerarTX2CTeValePedagio(lista, cte);
    gerarTX2CTeVeiculos(lista, cte);
    gerarTX2CTeMotoristas(lista, cte);
    if (m_politica.linhaEmail)
        gerarTX2CTeEmail(lista, cte);
    cte.CTe = lista;
    gravarTX2CTe(m_banco, id, lista.join(QStringLiteral("\r\n")));
}

void TGeradorTX2CTe::gerarTX2CTeDocumentos(QStringList& lista, const TCTe& cte)
{
    db::Query& nf = m_q->Q_TagsCTeInfNFe;
    {
        cte_tx2::Fecha fecha(nf);
        // One query supplies both kinds of document. A row with no MOD_605 is written as InfNFe
        // and one that has it as InfNF, so the two kinds may alternate as the rows come.
        for (reabre(nf, cte.id_cte); !nf.Eof(); nf.Next())
            cte_tx2::grupo(lista,
                           nf.FieldByName(QStringLiteral("MOD_605")).IsNull() ? QStringLiteral("InfNFe")
                                                                              : QStringLiteral("InfNF"),
                           nf);
    }
    grupos(lista, QStringLiteral("InfOutros"), m_q->Q_TagsCTeInfOutros, cte.id_cte);
}

void TGeradorTX2CTe::gerarTX2CTeComponentes(QStringList& lista, const TCTe& cte)
{
    grupos(lista, QStringLiteral("Comp"), m_q->Q_TagsCTeCompPrest, cte.id_cte);
}

void TGeradorTX2CTe::gerarTX2CTeCarga(QStringList& lista, const TCTe& cte)
{
    grupos(lista, QStringLiteral("infQ"), m_q->Q_TagsCTeCarga, cte.id_cte);
}

void TGeradorTX2CTe::gerarTX2CTeSeguro(QStringList& lista, const TCTe& cte)
{
    grupos(lista, QStringLiteral("seg"), m_q->Q_TagsCTeSeguro, cte.id_cte);
}

void TGeradorTX2CTe::gerarTX2CTeDocAnterior(QStringList& lista, const TCTe& cte)
{
    db::Query& emissor = m_q->Q_CTeDocAnteeriorEmissor;
    cte_tx2::Fecha fecha(emissor);
    // Without an issuer the previous keys are not written either, since their group would have no
    // parent.
    if (reabre(emissor, cte.id_cte).IsEmpty())
        return;
    // Every previous key goes inside the first issuer's group.
    lista.append(QStringLiteral("incluiremiDocAnt"));
    // Uses campos rather than grupo because grupo would write the closing line at once, leaving
    // the idDocAntEle groups outside the issuer.
    cte_tx2::campos(lista, emissor);
    grupos(lista, QStringLiteral("idDocAntEle"), m_q->Q_CteDocAnterior, cte.id_cte);
    lista.append(QStringLiteral("salvaremiDocAnt"));
}

void TGeradorTX2CTe::gerarTX2CTeMultimodal(QStringList& lista, const TCTe& cte)
{
    grupos(lista, QStringLiteral("infCTeMultimodal"), m_q->Q_TagsCTeDocMultimodal, cte.id_cte);
}

// The components of a complement are written straight after its own group, before the next
// complement, which keeps them next to the one they belong to. An ID_CTE_COMPLEMENTO that is not
// above zero has no components looked up.
void TGeradorTX2CTe::gerarTX2CTeComplemento(QStringList& lista, const TCTe& cte)
{
    db::Query& q = m_q->Q_TagsCTeComplemento;
    cte_tx2::Fecha fecha(q);
    for (reabre(q, cte.id_cte); !q.Eof(); q.Next()) {
        cte_tx2::grupo(lista, QStringLiteral("infCTeComp"), q);
        const double complemento = q.FieldByName(QStringLiteral("ID_CTE_COMPLEMENTO")).AsFloat();
        if (complemento > 0)
            gerarTX2CTeComplementoComponentes(lista, complemento);
    }
}

// Keyed by the complement's id instead of the CT-e's, hence the binding by hand instead of reabre.
void TGeradorTX2CTe::gerarTX2CTeComplementoComponentes(QStringList& lista, double id_cte_complemento)
{
    db::Query& q = m_q->Q_TagsCTeComplementoCompPrest;
    cte_tx2::Fecha fecha(q);
    q.Close();
    q.ParamByName(QStringLiteral("id_cte_complemento")).SetAsFloat(id_cte_complemento);
    for (q.Open(); !q.Eof(); q.Next())
        cte_tx2::grupo(lista, QStringLiteral("compComp"), q);
}

void TGeradorTX2CTe::gerarTX2CTeValePedagio(QStringList& lista, const TCTe& cte)
{
    grupos(lista, QStringLiteral("valePed"), m_q->Q_TagsCTeValePedagio, cte.id_cte);
}

void TGeradorTX2CTe::gerarTX2CTeVeiculos(QStringList& lista, const TCTe& cte)
{
    db::Query& q = m_q->Q_TagsCTeVeiculos;
    cte_tx2::Fecha fecha(q);
    // The query mixes two kinds of row: XCAMPO_89 empty means a vehicle, and a filled one makes
    // the row an ObsCont observation. The drivers' query is split by the same column.
    for (reabre(q, cte.id_cte); !q.Eof(); q.Next())
        cte_tx2::grupo(lista,
                       q.FieldByName(QStringLiteral("XCAMPO_89")).IsNull() ? QStringLiteral("veic")
                                                                           : QStringLiteral("ObsCont"),
                       q);
}

void TGeradorTX2CTe::gerarTX2CTeMotoristas(QStringList& lista, const TCTe& cte)
{
    db::Query& q = m_q->Q_TagsCTeMotoristas;
    cte_tx2::Fecha fecha(q);
    for (reabre(q, cte.id_cte); !q.Eof(); q.Next())
        cte_tx2::grupo(lista,
                       q.FieldByName(QStringLiteral("XCAMPO_89")).IsNull() ? QStringLiteral("moto")
                                                                           : QStringLiteral("ObsCont"),
                       q);
}

// A recipient without an address is reported in red and skipped, and generation goes on. The line
// is appended once, after the loop, with the addresses joined by commas; it is written even when
// none was found.
void TGeradorTX2CTe::gerarTX2CTeEmail(QStringList& lista, const TCTe& cte)
{
    db::Query& q = m_q->Q_EnvEmail;
    cte_tx2::Fecha fecha(q);
    QStringList emails;
    for (reabre(q, cte.id_cte); !q.Eof(); q.Next()) {
        const QString email = q.FieldByName(QStringLiteral("EMAIL")).AsString().trimmed();
        if (!email.isEmpty()) {
            emails << email;
            continue;
        }
        const QString papel = q.FieldByName(QStringLiteral("PAPEL")).AsString();
        m_nucleo.exibirLog(QStringLiteral("Email não enviado ao ") + papel, Qt::red);
        m_nucleo.exibirLog(
            QStringLiteral("Informe o email do tipo Faturamento no cadastro de Entidade - Aba \"Email\""),
            Qt::red);
        m_nucleo.exibirLog(papel + QStringLiteral(": ") +
                               q.FieldByName(QStringLiteral("ID_ENTIDADE")).AsString() +
                               QStringLiteral(" - ") + q.FieldByName(QStringLiteral("NOME")).AsString(),
                           Qt::red);
    }
    lista.append(LinhaTX2(QStringLiteral("emaildestinatario"), emails.join(u',')));
}

// Opens the core's parameters for the current company only if they are closed; parameters already
// open are read as they are.
QString TGeradorTX2CTe::versaoCTeModal()
{
    db::Query& p = m_nucleo.Q_Parametros();
    if (!p.Active())
        m_nucleo.abreParametros(m_nucleo.empresaAtual());
    return p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("VERSAO_CTE_MODAL")).AsString().trimmed();
}

// The number is drawn from the sequence in either case, and the caller receives it even when no
// header is written. Only versions other than 4.00 get the enviCTe group, and a blank version
// counts as one of those.
double TGeradorTX2CTe::gerarLoteEnvioCTe(QStringList& lista)
{
    const double numero = ProximoSequencial(QStringLiteral("korda_fis.sq_cte_numero_lote"));
    // This call also makes sure the parameters are open, so it has to come before p is read below.
    if (versaoCTeModal() != u"4.00") {
        db::Query& p = m_nucleo.Q_Parametros();
        lista.append(QStringLiteral("incluirenviCTe"));
        // Format 'f' with no decimals keeps the digits whole; the default format would turn
        // 1234567 into 1.23457e+06.
        lista.append(QStringLiteral("idLote=") + QString::number(numero, 'f', 0));
        lista.append(
            QStringLiteral("versao=") +
            (p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("VERSAO_CTE_MODAL")).AsString()));
        lista.append(QStringLiteral("salvarenviCTe"));
    }
    return numero;
}

// An empty code passes, so the field is optional, and case is ignored.
bool TGeradorTX2CTe::validarUF(const QString& uf)
{
    if (uf.isEmpty())
        return true;
    // Exactly one pair: a single letter or a longer text is no state code.
    if (uf.size() != 2)
        return false;
    // Pairs start at even positions: MG is found at 2 and accepted, while PM is found at 1, across
    // SP and MG, and refused. indexOf stops at the first match, so a pair added to the list must
    // not already appear at an odd position before its own place.
    const qsizetype posicao = QString::fromUtf16(cte_tx2::CodigosUF).indexOf(uf.toUpper());
    return posicao >= 0 && posicao % 2 == 0;
}

// Logs all the problems it finds instead of stopping at the first, and returns false if falha ran
// at least once.
bool TGeradorTX2CTe::validarTagsCTe(const QString& documento, double id_cte)
{
    bool valido = true;
    const QString prefixo = QStringLiteral("ERRO TAG CTe ") + documento;
    auto falha = [&](const QString& final) {
        // The empty entry is logged once, ahead of the first error, to set the block apart.
        if (valido)
            m_nucleo.exibirLog(QString(), Qt::red);
        valido = false;
        m_nucleo.exibirLog(prefixo + final, Qt::red);
    };

    db::Query& veiculos = m_q->Q_TagsCTeVeiculos;
    {
        cte_tx2::Fecha fecha(veiculos);
        reabre(veiculos, id_cte);
        // Having no vehicle is only a notice, in black: it does not go through falha, so it does
        // not make the result false.
        if (veiculos.IsEmpty())
            m_nucleo.exibirLog(QStringLiteral("ERRO CTE: ") + documento +
                                   QStringLiteral(". É necessário informar um veículo."),
                               Qt::black);
        for (; !veiculos.Eof(); veiculos.Next()) {
            const QString placa = veiculos.FieldByName(QStringLiteral("PLACA_334")).AsString();
            // Counts characters, not value: 999999 fits, 1000000 has seven and fails.
            if (veiculos.FieldByName(QStringLiteral("CAPKG_336")).AsString().size() > 6)
                falha(QStringLiteral(".O campo Capacidade (KG) do Veículo ") + placa +
                      QStringLiteral(" ultrapassou 6 caracteres."));
            if (!validarUF(veiculos.FieldByName(QStringLiteral("UF_342")).AsString()))
                falha(QStringLiteral(".O campo UF Placa do Veículo ") + placa +
                      QStringLiteral(" está incorreto."));
            if (!validarUF(veiculos.FieldByName(QStringLiteral("UF_349")).AsString()))
                falha(QStringLiteral(".O campo UF do Proprietário do Veículo ") + placa +
                      QStringLiteral(" está incorreto."));
        }
    }

    db::Query& tags = m_q->Q_TagsCTe;
    cte_tx2::Fecha fecha(tags);
    // Opened by hand since this query has a second parameter. The hash is not computed for a
    // validation, as the checks below read only tax fields.
    tags.Close();
    tags.ParamByName(QStringLiteral("id_cte")).SetAsFloat(id_cte);
    tags.ParamByName(QStringLiteral("hashCSRT")).SetAsString(QString());
    tags.Open();
    auto vazio = [&tags](const char* campo) {
        return tags.FieldByName(QString::fromLatin1(campo)).AsString().isEmpty();
    };
    const QString base = QStringLiteral(".O campo Base de Cálculo ICMS deverá ser preenchido.");
    const QString aliquota = QStringLiteral(".O campo Alíquota ICMS deverá ser preenchido.");
    const QString valor = QStringLiteral(".O campo Valor Imposto ICMS deverá ser preenchido.");
    if (!tags.IsEmpty()) {
        // Each of the three tax blocks is checked only when its own CST is filled, so a CT-e with
        // none of them passes. The blocks share the same message texts, so the log names the
        // missing field but not the block.
        if (!vazio("CST_609")) {
            if (vazio("VBC_610"))
                falha(base);
            if (vazio("PICMS_611"))
                falha(aliquota);
            if (vazio("VICMS_612"))
                falha(valor);
        }
        if (!vazio("CST_613")) {
            const QString reducao = tags.FieldByName(QStringLiteral("PREDBC_614")).AsString();
            // The reduction is the one field where the text 0.00 is refused like an empty one; in
            // the others a zero counts as filled.
            if (reducao.isEmpty() || reducao == u"0.00")
                falha(QStringLiteral(".O campo Alíquota Redução ICMS deverá ser preenchido."));
            if (vazio("VBC_615"))
                falha(base);
            if (vazio("PICMS_616"))
                falha(aliquota);
            if (vazio("VICMS_617"))
                falha(valor);
        }
        if (!vazio("CST_619")) {
            if (vazio("VBCSTRET_620"))
                falha(base);
            if (vazio("VICMSSTRET_621"))
                falha(valor);
            if (vazio("PICMSSTRET_622"))
                falha(aliquota);
        }
    }
    return valido;
}
