/*
 * Takes a coupon through an HTTP service in front of the SAT device: builds a tagged text from
 * database queries, posts it, reads the delimited replies and stores the resulting state. The
 * constructors load the settings into members; the other methods work from those and from the
 * shared form F_SAT, which holds the queries and the HTTP client. Sending is the longest path, as
 * it also runs the query and the printing. Replies to send, query and cancel pass
 * VerificaExcecaoSAT before their reader, which leaves key, status and description in members for
 * the steps that follow, so the order of calls matters.
 */
#include "module/fiscal_docs/U_SAT.h"

#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/fiscal_docs/U_F_SAT.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/NetError.h"
#include "platform/os/Shell.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace {

constexpr char16_t MensagemDelimitador[] =
    u"O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do "
    u"Delimitador configurado no NeverStop, por favor verifique.";

QString Texto(db::Dataset& d, const char* campo)
{
    return d.FieldByName(QString::fromLatin1(campo)).AsString();
}

QString MensagemDe(std::exception_ptr erro)
{
    return ui::exceptionText(erro);
}

// The TX2 text as the service receives it: one line per entry, each ended by CR LF.
QString TextoTX2(const QStringList& linhas)
{
    // The last line gets its CR LF too, which a plain join would leave out.
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

// "yyyy-mm-dd" or "yyyymmdd" -> "dd/mm/yyyy"; anything else as it came.
QString DataBrasileira(const QString& data)
{
    // Both "2024-03-15" and "20240315" give "15/03/2024", the order the TO_DATE mask in
    // AtualizaSituacaoCupom expects. Only the length is checked, not that the characters are
    // digits.
    const QString digitos = QString(data).remove(u'-');
    if (digitos.size() != 8)
        return data;
    return digitos.mid(6, 2) + u'/' + digitos.mid(4, 2) + u'/' + digitos.left(4);
}

} // namespace

// Loads the settings from the coupon's own row and refuses to build a client whose parameters are
// incomplete, so the other methods can rely on address, port and delimiter being filled in.
TSAT::TSAT(double id_cupom, TTipoConexao tipoConexao, db::Database* conexao)
    : FConexao(conexao)
{
    // The form is shared by the module and freed by the client's destructor, so the lives of two
    // clients must not overlap.
    if (!F_SAT)
        F_SAT = new TF_SAT;
    // C++ does not run the destructor of an object whose constructor throws, so the form has to be
    // released here before the error goes on.
    try {
        // All the queries are moved to the given connection before the first one opens, so the
        // coupon, its tags and the parameters are read through the same session.
        if (conexao)
            for (db::Query* q :
                 {&F_SAT->Q_PDV_CUPOM, &F_SAT->Q_PDV_CUPOM_DBE, &F_SAT->Q_TagsSAT, &F_SAT->Q_TagsSatItem,
                  &F_SAT->Q_TagsRecebCupom, &F_SAT->Q_TagsSAT_Soma_Totais, &F_SAT->Q_PARAMETRO_PDV})
                q->SetDatabase(conexao);
        db::Query& cupom = tipoConexao == TTipoConexao::tcDBE ? F_SAT->Q_PDV_CUPOM : F_SAT->Q_PDV_CUPOM_DBE;
        cupom.Close();
        cupom.ParamByName(QStringLiteral("id_cupom")).SetAsFloat(id_cupom);
        cupom.Open();
        FPortaSat = Texto(cupom, "SAT_PORTA").trimmed();
        FIpSat = Texto(cupom, "SAT_IP").trimmed();
        FSequencialPDV = cupom.FieldByName(QStringLiteral("SEQUENCIAL_PDV")).AsFloat();
        FNumeroCupom = Texto(cupom, "NUMERO_CUPOM");
        FDelimitador = Texto(cupom, "SAT_DELIMITADOR");
        FNomeImpressora = Texto(cupom, "NFCE_IMPRESSORA");
        FSerie = Texto(cupom, "SAT_SERIE");
        FFormaImpressao = Texto(cupom, "FORMA_IMPRESSAO");
        // The cast to an integer keeps the id whole in text: 1234567 as a double would come out as
        // "1.23457e+06". This text goes into the TX2, the query address and the item and payment
        // parameters.
        FIdCupom = QString::number(qint64(id_cupom));
        VerificaParametros(cupom);
    } catch (...) {
        LiberaFormulario();
        throw;
    }
}

// Starts from a point of sale instead of a coupon. Only address, port, printer, series and print
// mode are loaded, which covers what ImprimirCFE uses; the coupon id and the delimiter stay empty.
TSAT::TSAT(double sequencialPDV)
{
    if (!F_SAT)
        F_SAT = new TF_SAT;
    try {
        db::Query& pdv = F_SAT->Q_PARAMETRO_PDV;
        pdv.Close();
        pdv.ParamByName(QStringLiteral("sequencial_pdv")).SetAsFloat(sequencialPDV);
        pdv.Open();
        FPortaSat = Texto(pdv, "SAT_PORTA").trimmed();
        FIpSat = Texto(pdv, "SAT_IP").trimmed();
        FSequencialPDV = pdv.FieldByName(QStringLiteral("SEQUENCIAL_PDV")).AsFloat();
        FNomeImpressora = Texto(pdv, "NFCE_IMPRESSORA");
        FSerie = Texto(pdv, "SAT_SERIE");
        FFormaImpressao = Texto(pdv, "FORMA_IMPRESSAO");
        VerificaComunicacao();
    } catch (...) {
        LiberaFormulario();
        throw;
    }
}

TSAT::~TSAT()
{
    LiberaFormulario();
}

// The reference is to a connection owned elsewhere; the client never frees it.
db::Database& TSAT::banco() const
{
    return FConexao ? *FConexao : BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

// A constructor that fails frees the form as the destructor would, so the
// next client starts with a new one.
void TSAT::LiberaFormulario()
{
    // Does nothing when the form is already gone, so a repeated call is harmless.
    if (!F_SAT)
        return;
    F_SAT->Q_PDV_CUPOM.Close();
    F_SAT->Q_PDV_CUPOM_DBE.Close();
    F_SAT->Q_PARAMETRO_PDV.Close();
    F_SAT->Q_TagsSAT.Close();
    F_SAT->Q_TagsSatItem.Close();
    F_SAT->Q_TagsRecebCupom.Close();
    delete F_SAT;
    F_SAT = nullptr;
}

void TSAT::VerificaComunicacao() const
{
    if (FPortaSat.isEmpty() || FIpSat.isEmpty())
        throw Excecao(
            QStringLiteral("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros "
                           "de PDV, aba SAT."));
}

// Checks in a fixed order and stops at the first missing value, so the user sees one message at a
// time.
void TSAT::VerificaParametros(db::Dataset& cupom)
{
    VerificaComunicacao();
    const auto vazio = [&](const char* campo) { return Texto(cupom, campo).trimmed().isEmpty(); };
    // Unlike the other values, the delimiter is tested untrimmed, because a blank or a tab is a
    // possible separator.
    if (FDelimitador.isEmpty())
        throw Excecao(
            QStringLiteral("O delimitador de campo utilizado na leitura do arquivo de retorno não está "
                           "configurado na korda_pdv.parametros campo sat_delimitador."));
    if (vazio("CNPJ_SOFTWARE_HOUSE"))
        throw Excecao(QStringLiteral("O CNPJ da Software House não está parametrizado."));
    if (vazio("SAT_VERSAO"))
        throw Excecao(QStringLiteral("A versão do SAT utilizado não está parametrizada."));
    if (vazio("SAT_ID_MODELO_DOCUMENTO"))
        throw Excecao(QStringLiteral("O modelo de documento utilizado para o SAT não está parametrizado."));
    if (vazio("SAT_SIGN_AC"))
        throw Excecao(QStringLiteral("A assinatura do SAT não está parametrizada."));
    // The address fields matter only for an identified customer; a coupon without one is complete
    // at this point.
    if (cupom.FieldByName(QStringLiteral("INFORMADO_CLIENTE")).AsInteger() != 1)
        return;
    if (vazio("CLI_UF"))
        throw Excecao(
            QStringLiteral("A UF do cliente não foi informada. Por favor verifique se o CEP do cliente "
                           "está cadastrado."));
    if (vazio("CLI_MUNI"))
        throw Excecao(
            QStringLiteral("O município do cliente não foi informado. Por favor verifique se o município "
                           "está informado no cadastro do cliente."));
    if (vazio("CLI_BAIRRO"))
        throw Excecao(
            QStringLiteral("O bairro do cliente não foi informado. Por favor verifique se o bairro está "
                           "informado no cadastro do cliente."));
    if (vazio("CLI_END"))
        throw Excecao(
            QStringLiteral("O endereço do cliente não foi informado. Por favor verifique se o endereço "
                           "está informado no cadastro do cliente."));
}

QString TSAT::Url(const QString& caminho) const
{
    // The port is appended in both cases, so SAT_IP must hold neither a port nor a trailing slash,
    // even when written with its scheme.
    const bool comEsquema = FIpSat.startsWith(u"http://", Qt::CaseInsensitive) ||
                            FIpSat.startsWith(u"https://", Qt::CaseInsensitive);
    return (comEsquema ? FIpSat : QStringLiteral("http://") + FIpSat) + u':' + FPortaSat + caminho;
}

// Writes the text in the order header, items, payments, with each item and payment enclosed in its
// own pair of marker lines. A coupon with no items or payments simply has no such blocks.
void TSAT::GerarTX2Sat(int32_t, TNFCe& rCFe, db::Dataset& q_Parametros, QTextEdit*)
{
    auto linhas = std::make_shared<QStringList>();
    // The list is attached to the coupon before it is filled, so after an error the caller's
    // record holds the lines written so far.
    rCFe.NFCe = linhas;
    db::Query& cabecalho = F_SAT->Q_TagsSAT;
    try {
        linhas->append(QStringLiteral("Formato=tx2"));
        linhas->append(QStringLiteral("IdIntegracao=") + FIdCupom);
        linhas->append(QStringLiteral("INCLUIR"));
        cabecalho.Close();
        // The header is selected by the id in the record, the items and payments by the id given
        // to the constructor; both must name the same coupon.
        cabecalho.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsFloat(rCFe.id_NFCe);
        cabecalho.Open();
        TF_SAT::GerarTags(*linhas, cabecalho);

        db::Query& itens = F_SAT->Q_TagsSatItem;
        itens.Close();
        itens.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsString(FIdCupom);
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            linhas->append(QStringLiteral("INCLUIRITEM"));
            TF_SAT::GerarTags(*linhas, itens);
            linhas->append(QStringLiteral("SALVARITEM"));
        }
        itens.Close();

        db::Query& pagamentos = F_SAT->Q_TagsRecebCupom;
        pagamentos.Close();
        pagamentos.ParamByName(QStringLiteral("P_ID_CUPOM")).SetAsString(FIdCupom);
        for (pagamentos.Open(); !pagamentos.Eof(); pagamentos.Next()) {
            linhas->append(QStringLiteral("INCLUIRPARTE=PAGAMENTO"));
            TF_SAT::GerarTags(*linhas, pagamentos);
            linhas->append(QStringLiteral("SALVARPARTE=PAGAMENTO"));
        }
        pagamentos.Close();

        const QString impressora = Texto(q_Parametros, "NFCE_IMPRESSORA");
        // The printer line depends on the caller's parameter row, not on the settings loaded by
        // the constructor.
        if (Texto(q_Parametros, "FORMA_IMPRESSAO") == u"E" && !impressora.isEmpty())
            linhas->append(QStringLiteral("Impressora=") + impressora);
        linhas->append(QStringLiteral("SALVAR"));
    } catch (...) {
        cabecalho.Close();
        // Only the message survives; the original exception type is replaced by Excecao.
        throw Excecao(MensagemDe(std::current_exception()));
    }
    cabecalho.Close();
}

TRetornoManager TSAT::enviarCFESat(int32_t vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros,
                                   QTextEdit* mmFita)
{
    try {
        GerarTX2Sat(vExisteCST900, rCFe, q_Parametros, mmFita);
        const QString texto = TextoTX2(*rCFe.NFCe);
        const QString retorno =
            F_SAT->IdHTTP1.post(QUrl(Url(QStringLiteral("/ManagerAPIWeb/nfce/envia"))), net::urlEncode(texto))
                .text();
        // The text is stored once the post has returned but before the reply is judged, so a
        // refused coupon still keeps what was sent. If the post itself fails, nothing is stored.
        GravaTX2Cupom(texto);
        VerificaExcecaoSAT(retorno);
        // Tested before the reader, which would otherwise report an empty reply as a wrong
        // delimiter.
        if (retorno.isEmpty())
            throw Excecao(
                QStringLiteral("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT"));
        LeRetornoEnvioSAT(retorno);
        if (FStat != u"06000")
            throw Excecao(QStringLiteral("Problema ao Enviar CFe ao SAT: ") + retorno);
        // The result comes from a fresh query, not from the send reply; that query also writes the
        // state to the coupon and supplies the key for printing.
        TRetornoManager resultado = ConsultarCFeSAT();
        ImprimirCFE(resultado.chaveAcesso);
        return resultado;
    } catch (...) {
        // Errors of every step above, printing included, leave with this prefix as a plain
        // Excecao. TRegistroNaoEncontrado therefore keeps its type only for those who call
        // ConsultarCFeSAT directly.
        throw Excecao(
            QStringLiteral("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r") +
            MensagemDe(std::current_exception()));
    }
}

TRetornoManager TSAT::ConsultarCFeSAT()
{
    const QString retorno =
        F_SAT->IdHTTP1
            .get(QUrl(
                Url(QStringLiteral("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=") +
                    FIdCupom)))
            .text();
    if (retorno.isEmpty())
        throw Excecao(
            QStringLiteral("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"));
    // Has to come before the general checks so that an unknown coupon gets its own exception type,
    // which callers can tell from a real failure.
    if (retorno.contains(u"Nenhum registro foi encontrado", Qt::CaseInsensitive))
        throw TRegistroNaoEncontrado(QStringLiteral("O Cupom Consultado não foi encontrado no SAT."));
    VerificaExcecaoSAT(retorno);
    LeRetornoConsultaSAT(retorno);
    TRetornoManager resultado;
    resultado.numero_documento = FNumeroCupomConsulta;
    resultado.chaveAcesso = FChave;
    // Status 06000 becomes "A" with code 100 and 07000 becomes "C" with code 101. Other statuses
    // leave the situation empty, and the coupon row is then not touched.
    if (FStat == u"06000") {
        resultado.situacao = QStringLiteral("A");
        resultado.codigoRetorno = QStringLiteral("100");
        resultado.descricaoRetorno = QStringLiteral("Autorizado o uso da CFe pelo SAT.");
    } else if (FStat == u"07000") {
        resultado.situacao = QStringLiteral("C");
        resultado.codigoRetorno = QStringLiteral("101");
        resultado.descricaoRetorno = QStringLiteral("Cancelamento Homologado pelo SAT.");
    }
    AtualizaSituacaoCupom(resultado.situacao);
    return resultado;
}

TRetornoManager TSAT::CancelarCFESAT(const QString& Chave_Acesso, const QString&)
{
    const QString retorno = F_SAT->IdHTTP1
                                .post(QUrl(Url(QStringLiteral("/ManagerAPIWeb/nfce/cancela"))),
                                      net::urlEncode(QStringLiteral("chavenota=") + Chave_Acesso))
                                .text();
    VerificaExcecaoSAT(retorno);
    LeRetornoCancelamentoSAT(retorno);
    TRetornoManager resultado;
    // A refusal does not raise an exception: the situation stays empty and the description carries
    // status and text, so the caller must test the situation. The coupon row is not updated here.
    if (FStat == u"07000") {
        resultado.situacao = QStringLiteral("C");
        resultado.descricaoRetorno = FDescricao;
    } else {
        resultado.descricaoRetorno = QStringLiteral("\r Problema ao Cancelar CFe pelo SAT. \r") + FStat +
                                     QStringLiteral(": ") + FDescricao;
    }
    return resultado;
}

// In mode "E" the service prints by itself and its reply is returned. In other modes the service
// answers with the address of a PDF, which is downloaded, checked and printed from this machine,
// and that address is returned.
QString TSAT::ImprimirCFE(const QString& chaveAcesso)
{
    try {
        if (FFormaImpressao == u"E") {
            QString caminho = QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") +
                              QString::fromLatin1(net::urlEncode(chaveAcesso)) +
                              QStringLiteral("&Url=0&ModoImpressao=impressora");
            if (!FNomeImpressora.isEmpty())
                caminho +=
                    QStringLiteral("&Impressora=") + QString::fromLatin1(net::urlEncode(FNomeImpressora));
            caminho += QStringLiteral("&quantidade=1");
            return F_SAT->IdHTTP1.get(QUrl(Url(caminho))).text();
        }
        // The key names the file: only the 44 digits of an access key go into a path.
        if (!envio_nfe::chaveValida(chaveAcesso))
            throw Excecao(QStringLiteral("A chave de acesso \"") + chaveAcesso +
                          QStringLiteral("\" não é válida para gravar o PDF do CF-e."));
        const QString retorno = F_SAT->IdHTTP1
                                    .get(QUrl(Url(QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") +
                                                  QString::fromLatin1(net::urlEncode(chaveAcesso)) +
                                                  QStringLiteral("&Url=1&ModoImpressao=PDF"))))
                                    .text();
        const QString arquivo = QDir(os::shell().tempFolder()).filePath(chaveAcesso + QStringLiteral(".pdf"));
        F_SAT->IdHTTP1.download(QUrl(retorno.trimmed()), arquivo);
        QFile pdf(arquivo);
        // A download can succeed and still bring an error page, so the first four bytes must be
        // "%PDF" before anything reaches the printer. The file is closed before removal because
        // Windows refuses to delete an open one.
        if (!pdf.open(QIODevice::ReadOnly) || pdf.read(4) != "%PDF") {
            pdf.close();
            QFile::remove(arquivo);
            throw Excecao(QStringLiteral("O arquivo recebido do SAT não é um PDF: ") + retorno.trimmed());
        }
        pdf.close();
        os::shell().print(arquivo);
        return retorno;
    } catch (...) {
        throw Excecao(MensagemDe(std::current_exception()));
    }
}

// Must follow LeRetornoConsultaSAT, since key, number, date and time come from the members it
// fills.
void TSAT::AtualizaSituacaoCupom(const QString& situacao)
{
    if (situacao.isEmpty())
        return;
    try {
        db::Query q(&banco());
        // A row already in the given situation is skipped, so repeating a query does not rewrite
        // it. The authorization date is filled only for "A" and only when still null; a later
        // cancellation leaves it alone.
        q.SQL.SetText(QStringLiteral(
            "BEGIN\n"
            "UPDATE KORDA_PDV.CUPOM\n"
            "SET situacao = :situacao, chave_Acesso = :chave_acesso, numero_documento = :numero_documento,\n"
            "    serie_nfe = :serie_nfe,\n"
            "    data_autorizacao = CASE WHEN :situacao = 'A'\n"
            "                            THEN NVL(data_autorizacao, TO_DATE(:emissao, 'DD/MM/YYYY "
            "HH24:MI:SS'))\n"
            "                            ELSE data_autorizacao END\n"
            "WHERE situacao <> :situacao and id_cupom = :ID_CUPOM;\n"
            "END;"));
        q.ParamByName(QStringLiteral("situacao")).SetAsString(situacao);
        q.ParamByName(QStringLiteral("chave_acesso")).SetAsString(FChave);
        q.ParamByName(QStringLiteral("numero_documento")).SetAsString(FNumeroCupomConsulta);
        q.ParamByName(QStringLiteral("serie_nfe")).SetAsString(FSerie);
        q.ParamByName(QStringLiteral("emissao")).SetAsString(FDataEmissao + u' ' + FHoraEmissao);
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(FIdCupom.toDouble());
        q.ExecSQL();
    } catch (...) {
        throw Excecao(QStringLiteral("Falha ao atualizar o cupom! ") + MensagemDe(std::current_exception()));
    }
}

void TSAT::GravaTX2Cupom(const QString& texto)
{
    try {
        db::Query q(&banco());
        q.SQL.SetText(QStringLiteral(
            "BEGIN\nUPDATE KORDA_PDV.CUPOM\nSET TXT2 = :TXT2\nWHERE ID_CUPOM = :ID_CUPOM;\nEND;"));
        q.ParamByName(QStringLiteral("TXT2")).SetAsString(texto);
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(FIdCupom.toDouble());
        q.ExecSQL();
    } catch (...) {
        throw Excecao(QStringLiteral("Erro ao atualizar o TX2!\r") + MensagemDe(std::current_exception()));
    }
}

// A reply without the delimiter is taken as a mismatch between the two configurations, so even a
// lone field is refused.
QStringList TSAT::Campos(const QString& retorno) const
{
    if (!retorno.contains(FDelimitador))
        throw Excecao(QString::fromUtf16(MensagemDelimitador));
    return retorno.split(FDelimitador);
}

void TSAT::LeRetornoEnvioSAT(const QString& retorno)
{
    // Positions are protocol, key, status, description. A missing field reads as an empty string,
    // and joining the rest restores a description that contains the delimiter: with "|",
    // "P|K|06000|a|b" gives "a|b".
    const QStringList campos = Campos(retorno);
    FProtocolo = campos.value(0);
    FChave = campos.value(1);
    FStat = campos.value(2);
    FDescricao = campos.mid(3).join(FDelimitador);
}

void TSAT::LeRetornoCancelamentoSAT(const QString& retorno)
{
    // This reply has no key field, so the status sits at position 1, not 2, and FChave keeps its
    // earlier value.
    const QStringList campos = Campos(retorno);
    FProtocolo = campos.value(0);
    FStat = campos.value(1);
    FDescricao = campos.mid(2).join(FDelimitador);
}

void TSAT::LeRetornoConsultaSAT(const QString& retorno)
{
    // The query reply has its own layout, with the key first and no protocol, so FProtocolo is
    // left as it was. The date is converted here for the later update.
    const QStringList campos = Campos(retorno);
    FChave = campos.value(0);
    FStat = campos.value(2);
    FDataEmissao = DataBrasileira(campos.value(4));
    FHoraEmissao = campos.value(5);
    FNumeroCupom = campos.value(6);
    FNumeroCupomConsulta = campos.value(6);
    FDescricao = campos.value(9);
}

void TSAT::VerificaExcecaoSAT(const QString& retorno) const
{
    if (!retorno.toUpper().contains(u"EXCEPTION"))
        return;
    // An empty delimiter would match at position 0, so it counts as not found.
    const qsizetype primeiro = FDelimitador.isEmpty() ? -1 : retorno.indexOf(FDelimitador);
    const qsizetype segundo =
        primeiro < 0 ? -1 : retorno.indexOf(FDelimitador, primeiro + FDelimitador.size());
    // A reply too short for the cut is shown whole rather than as an empty message.
    const QString resto = segundo < 0 ? QString() : retorno.mid(segundo + FDelimitador.size());
    // Shows what follows the second delimiter: with "|", "EXCEPTION|5|Falha" gives " Falha".
    throw Excecao(u' ' + (resto.trimmed().isEmpty() ? retorno : resto));
}
