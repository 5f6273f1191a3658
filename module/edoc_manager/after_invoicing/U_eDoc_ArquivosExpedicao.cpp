#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivosExpedicao.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivoLayout.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2_SQL.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char16_t SqlPreferenciasCliente[] =
    u"SELECT C.ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, C.ID_LAYOUT_ARQUIVO_EXP_REC\n"
    u"  FROM KORDA_FIN.CLIENTE C\n"
    u" WHERE C.ID_ENTIDADE = :ID_ENTIDADE\n"
    u" ORDER BY C.CODIGO_CLIENTE";

const char16_t SqlVerificaLayoutExp[] = u"SELECT CASE WHEN NVL(L.ATIVO, 0) = 0 THEN 'A' ELSE 'B' END QUERY\n"
                                        u"  FROM KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
                                        u" WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :id_layout_parameto\n"
                                        u"   AND (NVL(L.ATIVO, 0) = 0 OR NVL(L.EXPEDICAO, 0) = 0)";

// A field missing from the list of available ones keeps its place (the
// formats are numbered by position), titled by its own name.
const char16_t SqlLayoutArquivoCampos[] =
    u"SELECT V.CAMPO, NVL(D.DESCRICAO, V.CAMPO) DESCRICAO, V.FORMATO\n"
    u"  FROM KORDA_VEN.V_ARQUIVO_EXPEDICAO V\n"
    u"  LEFT JOIN KORDA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = V.CAMPO\n"
    u" WHERE V.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_ARQUIVO_EXP_REC\n"
    u" ORDER BY V.ORDEM";

const char16_t SqlFormatoLayout[] = u"SELECT L.FORMATO FROM KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
                                    u" WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT";

const char16_t SqlColunasDados[] = u"SELECT * FROM KORDA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V WHERE 1 = 0";

const char16_t SqlAutoTextoExpedicao[] =
    u"SELECT A.MENSAGEM, A.ASSUNTO, PN.REMETENTE_DEFAULT\n"
    u"  FROM KORDA_VEN.PARAMETROS P, KORDA.AUTO_TEXTO A, KORDA.PROCESSO_NOTIFICACAO PN\n"
    u" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    u"   AND A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_FAT_EMAIL\n"
    u"   AND A.ID_PROCESSO_NOTIFICACAO = 7\n"
    u"   AND PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO";

const char16_t SqlPedidoNota[] =
    u"SELECT P.NUMERO_PEDIDO FROM KORDA_MAT.NOTA_SAIDA NS, KORDA_VEN.PEDIDO P\n"
    u" WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u" ORDER BY NS.SEQUENCIAL_NOTA_SAIDA";

const char16_t SqlInserirNotificacao[] =
    u"INSERT INTO KORDA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
    u"USUARIO_CRIACAO,\n"
    u"       TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)\n"
    u"VALUES (:ID_NOTIFICACAO, 7, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO,\n"
    u"        :MENSAGEM, 0, 'KORDA_NFE.NOTA_FISCAL', :CHAVE, :CODIGO_EMPRESA)";

const char16_t SqlInserirAnexo[] =
    u"INSERT INTO KORDA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)\n"
    u"VALUES (KORDA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)";

QString sql(const char16_t* texto)
{
    return QString::fromUtf16(texto);
}

QString numeroTexto(double valor)
{
    return QString::number(valor, 'f', 0);
}

// A title as a quoted alias: a double quote cannot stand inside one.
QString titulo(const QString& descricao, const QString& campo)
{
    QString t = descricao;
    t.remove(u'"');
    t = t.trimmed();
    return t.isEmpty() ? campo : t;
}

} // namespace

TArquivosExpedicao::TArquivosExpedicao(EdocManagerCore& nucleo)
    : m_nucleo(nucleo)
{
}

QString TArquivosExpedicao::SQLDadosLayout(db::Dataset& campos, QStringList& recusados,
                                           QStringList* titulos) const
{
    db::Query colunas(m_nucleo.banco());
    colunas.SQL.SetText(sql(SqlColunasDados));
    colunas.Open();
    const QStringList existentes = colunas.FieldNames();
    const auto existe = [&existentes](const QString& campo) {
        for (const QString& c : existentes)
            if (c.compare(campo, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    QStringList linhas{QStringLiteral("SELECT")};
    bool primeiro = true;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        const QString campo = campos.FieldByName(QStringLiteral("CAMPO")).AsString().trimmed();
        const QString alias = titulo(campos.FieldByName(QStringLiteral("DESCRICAO")).AsString(), campo);
        if (titulos)
            *titulos << alias;
        const QString inicio = primeiro ? QStringLiteral("  ") : QStringLiteral(" ,");
        primeiro = false;
        if (existe(campo)) {
            // The name as the view spells it: the configuration's text never
            // reaches the statement.
            QString nome;
            for (const QString& c : existentes)
                if (c.compare(campo, Qt::CaseInsensitive) == 0)
                    nome = c;
            linhas << inicio + QStringLiteral("TMP.") + nome + QStringLiteral(" AS \"") + alias + u'"';
        } else {
            recusados << campo;
            linhas << inicio + QStringLiteral("NULL AS \"") + alias + u'"';
        }
    }
    linhas << QStringLiteral(" FROM ( SELECT V.*")
           << QStringLiteral("FROM KORDA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V")
           << QStringLiteral("WHERE V.ID_NOTA_FISCAL = :ID_NOTA_FISCAL") << QStringLiteral(") TMP");
    return linhas.join(u'\n');
}

void TArquivosExpedicao::enviarArquivosExpedicao(db::Query& selecao)
{
    bool configurado = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        FcontrolaExibicaoMSGExpedicao = 0;
        const double entidade = selecao.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat();
        db::Query cliente(m_nucleo.banco());
        cliente.SQL.SetText(sql(SqlPreferenciasCliente));
        cliente.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade);
        cliente.Open();
        const double layout =
            cliente.IsEmpty() ? 0
                              : cliente.FieldByName(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC")).AsFloat();

        db::Query verifica(m_nucleo.banco());
        verifica.SQL.SetText(sql(SqlVerificaLayoutExp));
        verifica.ParamByName(QStringLiteral("id_layout_parameto")).SetAsFloat(layout);
        verifica.Open();
        if (!verifica.IsEmpty()) {
            const QString inicio =
                QStringLiteral("Arquivo Expedição não enviado porque o Layout ") + numeroTexto(layout) +
                QStringLiteral(" parametrizado nas Preferências do Cliente ") + numeroTexto(entidade);
            m_nucleo.exibirLog(inicio + (verifica.FieldByName(QStringLiteral("QUERY")).AsString() == u"A"
                                             ? QStringLiteral(" não está Ativo.")
                                             : QStringLiteral(" não é do tipo Expedição.")),
                               Qt::red);
            continue;
        }
        if (cliente.IsEmpty() ||
            cliente.FieldByName(QStringLiteral("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL")).AsInteger() != 1)
            continue;
        if (!configurado) {
            m_nucleo.exibirLog(QStringLiteral("Configurando Layout Da Expedição para envio de email..."),
                               Qt::black);
            m_nucleo.exibirLog(QStringLiteral("Carregando parâmetros..."), Qt::black);
            configurado = true;
        }
        db::Query campos(m_nucleo.banco());
        campos.SQL.SetText(sql(SqlLayoutArquivoCampos));
        campos.ParamByName(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC")).SetAsFloat(layout);
        campos.Open();
        if (campos.IsEmpty())
            continue;
        gerarArquivoExpedicaoLayout(
            campos, selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(),
            selecao.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(),
            selecao.FieldByName(QStringLiteral("NOME_DEST")).AsString(), layout,
            selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), entidade);
    }
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto)
        m_nucleo.exibirLog(QStringLiteral("Envio de email com o Layout da Expedição finalizado."), Qt::black);
}

void TArquivosExpedicao::gerarArquivoExpedicaoLayout(db::Dataset& Q_LayoutArquivoCampos,
                                                     const QString& numeroNota, double codigoEmpresa,
                                                     const QString& /*nomeDestinatario*/, double idLayout,
                                                     double idNotaFiscal, double idEntidadeDestinatario)
{
    db::Query email(m_nucleo.banco());
    if (abreEmails) {
        abreEmails(email, idEntidadeDestinatario, codigoEmpresa);
    } else {
        email.SQL.SetText(QString::fromUtf16(nfe_tx2_sql::EmailsNFe));
        email.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(idEntidadeDestinatario);
        email.Open();
    }

    QStringList recusados, titulos;
    auto dados = std::make_unique<db::Query>(m_nucleo.banco());
    dados->SQL.SetText(SQLDadosLayout(Q_LayoutArquivoCampos, recusados, &titulos));
    for (const QString& campo : recusados)
        m_nucleo.exibirLog(QStringLiteral("O campo ") + campo + QStringLiteral(" do Layout ") +
                               numeroTexto(idLayout) +
                               QStringLiteral(" não existe nos dados da Expedição e foi enviado vazio."),
                           Qt::red);
    dados->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(idNotaFiscal);
    dados->Open();
    if (dados->IsEmpty()) {
        m_nucleo.exibirLog(
            QStringLiteral("Arquivo Layout Da Expedição não foi gerado, pois não existe dados de "
                           "Expedição por Leitora para envio do Arquivo por E-mail!"),
            Qt::red);
        FcontrolaExibicaoMSGExpedicao = 0;
        return;
    }

    TArquivoLayout escritor(m_nucleo.banco(), idLayout);
    escritor.titulos = titulos;
    QString arquivo;
    try {
        FcontrolaExibicaoMSGExpedicao = 1;
        db::Query formato(m_nucleo.banco());
        formato.SQL.SetText(sql(SqlFormatoLayout));
        formato.ParamByName(QStringLiteral("ID_LAYOUT")).SetAsFloat(idLayout);
        formato.Open();
        // The kind's letter as the layout holds it: any other writes no file.
        const QString tipo = formato.IsEmpty() ? QString() : formato.Fields(0).AsString();
        const QString pasta = pastaArquivos.isEmpty() ? QDir::tempPath() : pastaArquivos;
        const QString base = QDir(pasta).filePath(QStringLiteral("EXPEDICAO_NF") + numeroNota);
        dados->First();
        if (tipo == u"T" || tipo == u"P" || tipo == u"F" || tipo == u"I") {
            arquivo = base + QStringLiteral(".txt");
            QFile::remove(arquivo);
            escritor.gerarArquivoLayout(*dados, tipo, arquivo);
        } else if (tipo == u"J") {
            arquivo = base + QStringLiteral(".json");
            QFile::remove(arquivo);
            escritor.gerarArquivoJson(*dados, arquivo);
        } else if (tipo == u"E") {
            arquivo = base + QStringLiteral(".csv");
            QFile::remove(arquivo);
            escritor.gerarArquivoCsv(*dados, arquivo);
        }
        if (!arquivo.isEmpty()) {
            for (email.First(); !email.Eof(); email.Next())
                enviarArquivoExpedicaoEmail(arquivo, email.FieldByName(QStringLiteral("EMAIL")).AsString(),
                                            codigoEmpresa, numeroNota, numeroTexto(idNotaFiscal));
            QFile::remove(arquivo);
        }
        if (email.IsEmpty())
            m_nucleo.exibirLog(QStringLiteral("Este cliente não possui email parametrizado no cadastro de "
                                              "entidade, para o recebimento do documento ") +
                                   numeroNota + u'!',
                               Qt::red);
    } catch (const std::exception& e) {
        dados.reset();
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
        m_nucleo.exibirLog(
            QStringLiteral("Este cliente está configurado para enviar arquivo da Expedição por "
                           "e-mail e o Layout configurado possui o campo ") +
                escritor.campoAtual() + QStringLiteral(" com problema de formato.") +
                QStringLiteral(" Por favor, verifique o Cadastro de Layout de Arquivo "
                               "Expedição/Recepção! ") +
                MensagemDe(e),
            Qt::red);
        FcontrolaExibicaoMSGExpedicao = 0;
    }
}

void TArquivosExpedicao::enviarArquivoExpedicaoEmail(const QString& arquivo, const QString& email,
                                                     double codigoEmpresa, const QString& /*numeroNota*/,
                                                     const QString& idNotaFiscal)
{
    db::Query texto(m_nucleo.banco());
    texto.SQL.SetText(sql(SqlAutoTextoExpedicao));
    texto.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    texto.Open();
    vExisteAutoTexto = !texto.IsEmpty();
    if (!vExisteAutoTexto) {
        m_nucleo.exibirLog(
            QStringLiteral(
                "Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não "
                "foi configurado! Por favor, verifique os Parâmetros Comerciais, aba Faturamento / "
                "Arquivo Expedição!"),
            Qt::red);
        return;
    }
    const double idNota = idNotaFiscal.toDouble();
    // The invoice's own order, not the one the load list shows.
    db::Query pedido(m_nucleo.banco());
    pedido.SQL.SetText(sql(SqlPedidoNota));
    pedido.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(idNota);
    pedido.Open();
    const QString numeroPedido = pedido.IsEmpty() ? QString() : pedido.Fields(0).AsString();
    const QString marcador = QStringLiteral("<NUMERO_PEDIDO>");
    const QString mensagem = texto.FieldByName(QStringLiteral("MENSAGEM"))
                                 .AsString()
                                 .replace(marcador, numeroPedido, Qt::CaseInsensitive);
    const QString assunto = texto.FieldByName(QStringLiteral("ASSUNTO"))
                                .AsString()
                                .replace(marcador, numeroPedido, Qt::CaseInsensitive);

    try {
        db::WorkUnit unidade(*m_nucleo.banco(), QStringLiteral("arquivo_expedicao"));
        db::Query sequencia(m_nucleo.banco());
        sequencia.SQL.SetText(QStringLiteral("SELECT KORDA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL"));
        sequencia.Open();
        const double id = sequencia.Fields(0).AsFloat();

        db::Query notificacao(m_nucleo.banco());
        notificacao.SQL.SetText(sql(SqlInserirNotificacao));
        notificacao.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsFloat(id);
        notificacao.ParamByName(QStringLiteral("REMETENTE"))
            .SetAsString(texto.FieldByName(QStringLiteral("REMETENTE_DEFAULT")).AsString());
        notificacao.ParamByName(QStringLiteral("DESTINATARIO")).SetAsString(email);
        notificacao.ParamByName(QStringLiteral("ASSUNTO")).SetAsString(assunto);
        notificacao.ParamByName(QStringLiteral("MENSAGEM")).SetAsMemo(mensagem);
        notificacao.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(idNota);
        notificacao.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
        notificacao.ExecSQL();

        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw Excecao(QStringLiteral("Não foi possível ler o arquivo ") + arquivo);
        db::Query anexo(m_nucleo.banco());
        anexo.SQL.SetText(sql(SqlInserirAnexo));
        anexo.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsFloat(id);
        anexo.ParamByName(QStringLiteral("ANEXO")).SetAsBlob(f.readAll());
        anexo.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(QFileInfo(arquivo).fileName());
        anexo.ExecSQL();
        unidade.commit();
    } catch (const std::exception& e) {
        m_nucleo.exibirLog(
            QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o Layout da "
                           "Expedição Verifique: ") +
                MensagemDe(e),
            Qt::red);
    }
}
