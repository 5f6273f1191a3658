/*
 * Configures the document service for a company and point of sale, and keeps the operation log of
 * its coupons. The configuration also stores the origin of the calls, which RegistrarLogNFCe then
 * uses to decide whether a step goes to the database, so it has to run before logging for any
 * origin but the default. The tape's colour is a property of the text edit itself: corFitaNFCe
 * sets it and each new line reads it back.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"

#include "module/edoc_manager/core/U_eDoc_LoginExigido.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeTX2_Consultas.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/RichTextRtf.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>

namespace nfce {

// Gives one row per point of sale, lowest number first; a :sequencial_pdv of 0 switches the filter
// off, and the first row is then the company's first. A company without a point of sale gives no
// row, while missing sales parameters only leave SERIE_NFE null. The contingency type becomes 9
// when it is null or 0, and a 4 stays 4.
constexpr char16_t SqlParametros[] =
    u"SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN,\n"
    u"       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, P.VERSAO_XML_NFCE, P.VERSAO_XML,\n"
    u"       KORDA_PDV.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC, PDV.NFCE_IMPRESSORA, PDV.FORMA_IMPRESSAO,\n"
    u"       PDV.SERIE_NOTA, VE.SERIE SERIE_NFE, PDV.CONTINGENCIA_FORMA,\n"
    u"       DECODE(NVL(PDV.TIPO_EMISSAO_CONTINGENCIA, 0), 0, 9, PDV.TIPO_EMISSAO_CONTINGENCIA)\n"
    u"         TIPO_EMISSAO_CONTINGENCIA,\n"
    u"       NVL(PDV.CONTINGENCIA_MOTIVO, 'Contingência OFFLINE configurada automaticamente pelo sistema')\n"
    u"         CONTINGENCIA_MOTIVO\n"
    u"  FROM KORDA_PDV.PARAMETROS P\n"
    u"  JOIN KORDA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    u"  JOIN KORDA_PDV.PDV PDV ON PDV.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_PDV.PARAMETROS_VENDA VE ON VE.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    u" WHERE P.CODIGO_EMPRESA = :codigo_empresa\n"
    u"   AND (PDV.SEQUENCIAL_PDV = :sequencial_pdv OR :sequencial_pdv = 0)\n"
    u" ORDER BY PDV.SEQUENCIAL_PDV";

QString texto(db::Query& q, const char16_t* coluna)
{
    return q.FieldByName(QString::fromUtf16(coluna)).AsString();
}

constexpr char PropriedadeCor[] = "corFitaNFCe";

// The format of the next tape line: the colour last chosen (black at
// first), bold unless black.
QTextCharFormat formatoFita(QTextEdit* fita)
{
    const QVariant v = fita->property(PropriedadeCor);
    const QColor cor = v.isValid() ? v.value<QColor>() : QColor(Qt::black);
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    return formato;
}

} // namespace nfce

// The parameter query only gets its text here; it is opened by setarParametrosEDocNFCe. The
// connection is not owned and has to outlive this object.
TeDocNFCe::TeDocNFCe(EdocManagerCore& nucleo, db::Database* conexaoPDV)
    : m_nucleo(nucleo)
    , m_pdv(conexaoPDV)
    , m_Q_Parametros_NFCe_DBE(std::make_unique<db::Query>(conexaoPDV))
{
    m_Q_Parametros_NFCe_DBE->SQL.SetText(QString::fromUtf16(nfce::SqlParametros));
}

// Defaulted here because the header only declares db::Query and Consultas, and unique_ptr needs
// the complete types to delete them.
TeDocNFCe::~TeDocNFCe() = default;

db::Query& TeDocNFCe::Q_Parametros_NFCe_DBE()
{
    return *m_Q_Parametros_NFCe_DBE;
}

// The connection type is stored first and the origin last. When the row is missing or a required
// value is blank, the service client and the origin keep their previous settings, but FtipoConexao
// has already changed.
void TeDocNFCe::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                        TOrigemEnvio_Log Origem_Envio_log)
{
    FtipoConexao = tipoConexao;
    db::Query* q = nullptr;
    if (tipoConexao == TTipoConexao::tcDBE) {
        q = m_Q_Parametros_NFCe_DBE.get();
        q->Close();
        q->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(empresa);
        q->ParamByName(QStringLiteral("sequencial_pdv")).SetAsFloat(Sequencial_PDV);
    } else {
        // Other connection types reuse the core's shared query, which is keyed by company alone;
        // the point of sale is then ignored and Q_Parametros_NFCe_DBE is left as it was.
        q = &m_nucleo.Q_Parametros();
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(empresa);
    }
    q->Open();
    if (q->IsEmpty())
        return;
    // A value of blanks counts as missing. The first one found raises its message before the
    // service client is touched.
    for (const ExigidoEdoc& e : ExigidosEdoc)
        if (nfce::texto(*q, e.coluna).trimmed().isEmpty())
            throw Excecao(QString::fromUtf16(e.mensagem));
    TLoginEdoc login;
    login.host = nfce::texto(*q, u"EDOC_HOST");
    login.porta = nfce::texto(*q, u"EDOC_PORTA");
    login.grupo = nfce::texto(*q, u"EDOC_GRUPO");
    login.usuario = nfce::texto(*q, u"EDOC_USUARIO");
    login.senha = nfce::texto(*q, u"EDOC_SENHA");
    login.delimitador = nfce::texto(*q, u"EDOC_DELIMITADOR");
    login.cnpj = nfce::texto(*q, u"CNPJ");
    m_nucleo.transporte().configure(login);
    fOrigemEnvioNota = Origem_Envio_log;
}

// Storing and showing are separate steps. The manager stores only on "Gravar", other origins store
// at each call, and a coupon id of 0 or less is never stored. The tape is stored before the new
// line is added, so a line reaches the coupon with the next storing call: after steps 1 and 2 the
// column holds step 1, and "Gravar" brings in step 2.
void TeDocNFCe::RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom)
{
    const bool gravar = Ocorrencia == u"Gravar";
    const bool gerenciador = fOrigemEnvioNota == TOrigemEnvio_Log::oeGerenciadoreDOC;
    if (!(gerenciador && !gravar) && idCupom > 0) {
        try {
            QString log = mmFita ? ui::documentToRtf(*mmFita->document()) : QString();
            // The manager adds its tape to the log the coupon already has: a stored A and a tape B
            // become A followed by B. For other origins the tape replaces the column.
            if (gerenciador) {
                db::Query atual(m_pdv);
                atual.SQL.SetText(QStringLiteral(
                    "SELECT LOG_OPERACAO_VENDA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM"));
                atual.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(idCupom);
                atual.Open();
                // Each RTF text is a complete document, so the two are joined in a hidden document
                // and not as strings.
                QTextDocument oculto;
                if (!atual.IsEmpty())
                    ui::appendRtf(oculto, atual.Fields(0).AsString());
                ui::appendRtf(oculto, log);
                log = ui::documentToRtf(oculto);
            }
            db::Query q(m_pdv);
            if (mmFita) {
                q.SQL.SetText(QStringLiteral(
                    "UPDATE KORDA_PDV.CUPOM SET LOG_OPERACAO_VENDA = :LOG WHERE ID_CUPOM = :ID_CUPOM"));
                q.ParamByName(QStringLiteral("LOG")).SetAsMemo(log);
            } else {
                // Without a tape the message itself goes to the send log and overwrites the
                // previous one, so two steps leave only the second.
                q.SQL.SetText(QStringLiteral(
                    "UPDATE KORDA_PDV.CUPOM SET LOG_OPERACAO_ENVIO = :LOG WHERE ID_CUPOM = :ID_CUPOM"));
                q.ParamByName(QStringLiteral("LOG")).SetAsString(Ocorrencia);
            }
            q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(idCupom);
            q.ExecSQL();
        } catch (const std::exception& e) {
            // A failed store reaches the caller as an exception, and the line is then not added to
            // the tape either.
            throw Excecao(
                QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") +
                MensagemDe(e));
        }
    }
    if (mmFita && !gravar) {
        // A cursor of its own adds the line at the end without moving the user's caret or
        // selection.
        QTextCursor fim(mmFita->document());
        fim.movePosition(QTextCursor::End);
        if (!mmFita->document()->isEmpty())
            fim.insertBlock();
        fim.insertText(QStringLiteral("   ") + Ocorrencia, nfce::formatoFita(mmFita));
    }
}

void corFitaNFCe(QTextEdit* mmFita, const QColor& cor)
{
    if (!mmFita)
        return;
    // Kept on the tape: the edit's own cursor takes the format of wherever
    // it stands once lines are added behind it.
    mmFita->setProperty(nfce::PropriedadeCor, cor);
    // Has to follow the property, because formatoFita reads the colour from it.
    mmFita->setCurrentCharFormat(nfce::formatoFita(mmFita));
}

void gerarCamposTX2FD(QStringList& lista, db::Query& query)
{
    gerarCamposTX2(lista, query, PoliticaTX2NFe());
}
