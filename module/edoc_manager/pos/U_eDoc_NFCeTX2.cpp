/*
 * Builds the TX2 text of a coupon as a list of lines, one per field or block mark, from queries on
 * the point-of-sale and core databases. gerarTX2NFCe leads: it settles environment, company and
 * model, writes the header and totals, then calls the item, payment and e-mail methods, which
 * append to the same list, so the order of the calls is the order of the text. They share the
 * Consultas object, whose empresa and modelo must be set before the items are read, and
 * m_comandos, a running count of database commands. The payment step also looks back at a line the
 * header wrote.
 */
#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeTX2_Consultas.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"

#include <QDate>

namespace nfce_tx2 {

using Fecha = TFechaQueryTX2;

// An empty text goes to the database as null, as the host's driver binds it.
rtl::Variant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? rtl::Variant() : rtl::Variant(texto);
}

double InicioVigenciaIntermediador()
{
    // Dates are doubles counting days from 30 December 1899, so this is 44197. The payment step
    // uses it as a lower bound for the start of the intermediary rule.
    return double(QDate(1899, 12, 30).daysTo(QDate(2021, 1, 1)));
}

} // namespace nfce_tx2

// Created on first use and then kept, so the queries are reused from one coupon to the next.
// Values left in it belong to the previous coupon until gerarTX2NFCe sets them again.
TeDocNFCe::Consultas& TeDocNFCe::consultas()
{
    if (!m_q)
        m_q = std::make_unique<Consultas>(m_pdv, m_nucleo.banco());
    return *m_q;
}

db::Query& TeDocNFCe::abre(db::Query& q)
{
    q.Open();
    // Counted after the open, so one that throws is not counted. Lookups that do not pass through
    // here are added to m_comandos by hand.
    ++m_comandos;
    return q;
}

// Reduces an environment name to the letter the queries expect: " homologação" gives "H", and a
// blank text gives "P".
QString TeDocNFCe::letra(const QString& ambiente)
{
    const QString t = ambiente.trimmed();
    return t.isEmpty() ? QStringLiteral("P") : t.left(1).toUpper();
}

// The environment shown on screen wins; when the callback is not set or gives blank, the service's
// status is asked. Nothing is remembered, so each call without a shown environment costs one HTTP
// request.
QString TeDocNFCe::ambienteServico()
{
    QString ambiente = ambienteMostrado ? ambienteMostrado().trimmed() : QString();
    if (ambiente.isEmpty())
        ambiente = validarStatus(m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/nfce/status")))
                       .ambiente.trimmed();
    return ambiente;
}

// The date, as a double, from which note 2020.006 applies to this company, model and environment,
// read on the point-of-sale connection.
double TeDocNFCe::vigencia2020006(double empresa, const QString& modelo, const QString& ambiente)
{
    ++m_comandos;
    return dataVigenciaNotaTecnica(m_pdv, QStringLiteral("2020.006"), modelo, letra(ambiente), 1.00, empresa);
}

// The result is left in nfce.NFCe, and a failure at any step is passed on to the caller.
void TeDocNFCe::gerarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita)
{
    Consultas& q = consultas();
    const double id = nfce.id_NFCe;
    const QString ambiente = ambienteServico();
    // A fresh list for each build, so a holder of the previous one does not see it change.
    nfce.NFCe = std::make_shared<QStringList>();
    QStringList& lista = *nfce.NFCe;
    try {
        lista.append(QStringLiteral("INCLUIR"));
        // Stored in the shared object because gerarItensTX2NFCe reads both from there instead of
        // receiving them.
        q.empresa = empresaCupom(m_pdv, id);
        q.modelo = modeloDocumentoNFCe(m_pdv, id);
        m_comandos += 2;

        db::Query& cst = q.Q_existeCST900_NFCe;
        cst.Close();
        cst.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id);
        abre(cst);
        // Only null or not null matters: any value in EXISTE gives 1, which the totals query
        // receives as PEXISTECST900.
        const int cst900 = cst.FieldByName(QStringLiteral("EXISTE")).IsNull() ? 0 : 1;
        cst.Close();

        db::Query& parametros = Q_Parametros_NFCe_DBE();
        const QString versaoNFCe = parametros.FieldByName(QStringLiteral("VERSAO_XML_NFCE")).AsString();
        const QString versaoNFe = parametros.FieldByName(QStringLiteral("VERSAO_XML")).AsString();

        db::Query& tags = q.Q_TagsNFCe;
        nfce_tx2::Fecha fechaTags(tags);
        tags.Close();
        tags.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id);
        // Both layout versions are passed along with the kind of document, leaving the choice
        // between them to the query.
        tags.ParamByName(QStringLiteral("PVERSAO_XML")).SetAsString(versaoNFCe);
        tags.ParamByName(QStringLiteral("PVERSAO_XML_NFE")).SetAsString(versaoNFe);
        tags.ParamByName(QStringLiteral("PTIPO_ENVIO"))
            .SetAsString(nfce.TipoEnvio == TTipoEnvioNFCe::teNFCE ? QStringLiteral("NFCE")
                                                                  : QStringLiteral("NFE"));
        tags.ParamByName(QStringLiteral("AMBIENTE")).SetAsString(letra(ambiente));
        tags.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(q.empresa);
        tags.ParamByName(QStringLiteral("MODELO_DOC")).SetValue(nfce_tx2::textoOuNulo(q.modelo));
        abre(tags);

        db::Query& totais = q.Q_TagsNFCe_Soma_Totais;
        nfce_tx2::Fecha fechaTotais(totais);
        totais.Close();
        totais.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id);
        totais.ParamByName(QStringLiteral("PVERSAO_XML_NFE")).SetAsString(versaoNFe);
        totais.ParamByName(QStringLiteral("PEXISTECST900")).SetAsInteger(cst900);
        abre(totais);

        const bool layout310 = versaoNFe == u"3.10";
        db::Query& extra = q.Q_TagsNFCeExtra;
        nfce_tx2::Fecha fechaExtra(extra);
        // The extra fields belong to layout 3.10 alone; for other versions this query stays
        // unopened, which is why later uses test layout310 first.
        if (layout310) {
            extra.Close();
            extra.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id);
            abre(extra);
        }

        if (!tags.IsEmpty())
            gerarCamposTX2FD(lista, tags);
        if (!totais.IsEmpty())
            gerarCamposTX2FD(lista, totais);
        gerarItensTX2NFCe(lista, mmFita, id);
        // An NFC-e gets its payments whatever the NF-e version, a TeNFE document only with layout
        // 4.00: with "3.10" it goes out without payment blocks.
        if (nfce.TipoEnvio == TTipoEnvioNFCe::teNFCE ||
            (nfce.TipoEnvio == TTipoEnvioNFCe::TeNFE && versaoNFe == u"4.00"))
            gerarPagamentosTX2NFCe(lista, id);
        if (nfce.TipoEnvio == TTipoEnvioNFCe::teNFCE) {
            const QString impressora = parametros.FieldByName(QStringLiteral("NFCE_IMPRESSORA")).AsString();
            // The printer is named only for form E, the one in which the service itself prints,
            // and only when one is configured.
            if (parametros.FieldByName(QStringLiteral("FORMA_IMPRESSAO")).AsString() == u"E" &&
                !impressora.trimmed().isEmpty())
                lista.append(LinhaTX2(QStringLiteral("Impressora"), impressora));
        }
        gerarEmailTX2NFCe(lista, mmFita, nfce.TipoEnvio, id);
        lista.append(QStringLiteral("SALVAR"));
        // These lines go after SALVAR, unlike the other fields. The order of the test matters:
        // IsEmpty is asked only of a query that was opened.
        if (layout310 && !extra.IsEmpty())
            gerarCamposTX2FD(lista, extra);
    } catch (...) {
        // Nothing of a build that stopped goes out.
        nfce.NFCe.reset();
        throw;
    }
}

// Appends one INCLUIRITEM to SALVARITEM block per row. Relies on q.empresa and q.modelo having
// been set for this coupon, so it must not run before gerarTX2NFCe has done that.
void TeDocNFCe::gerarItensTX2NFCe(QStringList& lista, QTextEdit*, double id_cupom)
{
    Consultas& q = consultas();
    db::Query& itens = q.Q_TagsNFCeItem;
    nfce_tx2::Fecha fecha(itens);
    itens.Close();
    itens.ParamByName(QStringLiteral("MODELO_DOC")).SetValue(nfce_tx2::textoOuNulo(q.modelo));
    itens.ParamByName(QStringLiteral("AMBIENTE"))
        .SetAsString(letra(ambienteMostrado ? ambienteMostrado() : QString()));
    itens.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(q.empresa);
    itens.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id_cupom);
    for (abre(itens); !itens.Eof(); itens.Next()) {
        lista.append(QStringLiteral("INCLUIRITEM"));
        gerarCamposTX2FD(lista, itens);
        lista.append(QStringLiteral("SALVARITEM"));
    }
}

// Settles whether the intermediary rule applies, then writes a YA block per payment and, if it
// does, a YB block. It may also remove a line already in the list, so it must run after the header
// fields are in and before the text is used.
void TeDocNFCe::gerarPagamentosTX2NFCe(QStringList& lista, double id_cupom)
{
    Consultas& q = consultas();
    qsizetype linhaIntermed = -1;
    const QString prefixo = QStringLiteral("indIntermed_B25c=");
    // Finds the first intermediary line the header wrote; -1 means there is none. The prefix is
    // matched in any letter case.
    for (qsizetype i = 0; i < lista.size() && linhaIntermed < 0; ++i)
        if (lista.at(i).startsWith(prefixo, Qt::CaseInsensitive))
            linhaIntermed = i;
    QString enviou = QStringLiteral("0");
    if (linhaIntermed >= 0) {
        bool numero = false;
        const double valor = lista.at(linhaIntermed).mid(prefixo.size()).trimmed().toDouble(&numero);
        // "indIntermed_B25c=1" gives "1"; zero, another number or text that is no number gives
        // "0".
        enviou = numero && valor == 1 ? QStringLiteral("1") : QStringLiteral("0");
    }

    const double categoria = categoriaPedidoCupom(m_nucleo.banco(), id_cupom);
    const QString ambiente = ambienteServico();
    const double empresa = empresaCupom(m_pdv, id_cupom);
    const QString modelo = modeloDocumentoNFCe(m_pdv, id_cupom);
    m_comandos += 3;
    const double inicio = vigencia2020006(empresa, modelo, ambiente);
    // The date must lie after 44197, so exactly 44197 or a zero counts as not in force, and the
    // server's clock must have reached it.
    const bool vigente = inicio > nfce_tx2::InicioVigenciaIntermediador() && DataHoraServidor() >= inicio;
    ++m_comandos;
    if (!vigente && linhaIntermed >= 0) {
        // Before the rule is in force the field may not go out. enviou drops to "0" with it, so
        // that the queries and the YB block below agree with the list.
        lista.removeAt(linhaIntermed);
        enviou = QStringLiteral("0");
    }
    const QString cnpjIntermed = cnpjIntermediadorCategoriaPDV(m_nucleo.banco(), categoria);
    const QString perfil = perfilCategoriaPDV(m_nucleo.banco(), categoria);
    m_comandos += 2;

    db::Query& parte = q.Q_ParteNFCe;
    nfce_tx2::Fecha fechaParte(parte);
    parte.Close();
    parte.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id_cupom);
    parte.ParamByName(QStringLiteral("PVERSAO_XML"))
        .SetAsString(Q_Parametros_NFCe_DBE().FieldByName(QStringLiteral("VERSAO_XML_NFCE")).AsString());
    parte.ParamByName(QStringLiteral("ENVIOU_B25C")).SetAsString(enviou);
    parte.ParamByName(QStringLiteral("CNPJ_INTERMED")).SetValue(nfce_tx2::textoOuNulo(cnpjIntermed));
    parte.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
    parte.ParamByName(QStringLiteral("MODELO_DOC")).SetValue(nfce_tx2::textoOuNulo(modelo));
    parte.ParamByName(QStringLiteral("AMBIENTE")).SetAsString(letra(ambiente));
    abre(parte);

    // Codes 16 to 19 only from the note's date on, by the server's clock as
    // the intermediary rule reads it.
    if (!parte.IsEmpty()) {
        const int codigo = parte.FieldByName(QStringLiteral("TPAG_YA02")).AsString().trimmed().toInt();
        // Whole days are compared: with a start of 44400, a clock at 44399.9 stops code 17 and one
        // at 44400.1 lets it pass. Text that is no number becomes 0 and falls outside the range.
        if (codigo >= 16 && codigo <= 19 && int(DataHoraServidor()) < int(inicio)) {
            m_nucleo.exibirLog(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só "
                                              "estarão válidos a partir do dia ") +
                                   rtl::DateTimeToStr(inicio) + QStringLiteral(" para o ambiente de ") +
                                   ambiente + u'.',
                               Qt::red);
            // Leaves through the catch in gerarTX2NFCe, which discards the list; the reason has
            // already been shown in the log.
            rtl::Abort();
        }
    }

    db::Query& yb = q.Q_Parte_YB;
    nfce_tx2::Fecha fechaYB(yb);
    yb.Close();
    yb.ParamByName(QStringLiteral("ENVIOU_B25C")).SetAsString(enviou);
    yb.ParamByName(QStringLiteral("CNPJ_INTERMED")).SetValue(nfce_tx2::textoOuNulo(cnpjIntermed));
    yb.ParamByName(QStringLiteral("ID_PERFIL")).SetValue(nfce_tx2::textoOuNulo(perfil));
    abre(yb);

    for (parte.First(); !parte.Eof(); parte.Next()) {
        lista.append(QStringLiteral("INCLUIRPARTE=YA"));
        gerarCamposTX2FD(lista, parte);
        lista.append(QStringLiteral("SALVARPARTE=YA"));
    }
    // Needs both the flag still at "1" and a row for the intermediary, so no empty YB block is
    // written.
    if (enviou == u"1" && !yb.IsEmpty()) {
        lista.append(QStringLiteral("INCLUIRPARTE=YB"));
        gerarCamposTX2(lista, yb);
        lista.append(QStringLiteral("SALVARPARTE=YB"));
    }
}

// Adds the lines that have the service mail the document. The caller appends SALVAR afterwards,
// which keeps them inside the document's block.
void TeDocNFCe::gerarEmailTX2NFCe(QStringList& lista, QTextEdit*, TTipoEnvioNFCe tipo, double id_cupom)
{
    db::Query& q = consultas().Q_Email;
    nfce_tx2::Fecha fecha(q);
    q.Close();
    q.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(id_cupom);
    abre(q);
    const QString email = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    // With no row or a blank address none of the e-mail lines are written, and the build goes on
    // without them.
    if (email.trimmed().isEmpty())
        return;
    lista.append(LinhaTX2(QStringLiteral("EmailDestinatario"), email));
    const bool nfce = tipo == TTipoEnvioNFCe::teNFCE;
    lista.append(LinhaTX2(QStringLiteral("Assunto"), nfce ? QStringLiteral(" Você recebeu uma NFC-e!")
                                                          : QStringLiteral(" Você recebeu uma NF-e!")));
    lista.append(
        LinhaTX2(QStringLiteral("Texto"), nfce ? QStringLiteral("Segue em anexo o XML e o PDF da NFC-e")
                                               : QStringLiteral("Segue em anexo o XML e o PDF da NF-e")));
    lista.append(LinhaTX2(QStringLiteral("AnexaPDF"), QStringLiteral("1")));
}
