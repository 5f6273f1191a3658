/*
 * Forwards the coupon operations of the TF_eDoc form to one TeDocNFCe object working on the
 * point-of-sale connection. definirConexaoPDV builds that object from the form's core and the
 * connection, and operacoesPDV hands it out. The operations all fetch it there, so without a
 * connection they raise the same Excecao before doing anything. Arguments and results pass through
 * unchanged, which leaves the rules of sending, cancelling and printing to TeDocNFCe. That object
 * reaches back to the form's widgets only through the two callbacks installed here.
 */
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/framework/Excecao.h"

#include <QLabel>
#include <QTextEdit>

// Has to run before the first coupon operation. A second call replaces the object, so anything the
// former one held, exceptionStandBy included, is no longer what the form reads, and a reference
// taken earlier from operacoesPDV must not be kept across it.
void TF_eDoc::definirConexaoPDV(db::Database* conexao)
{
    m_pdv = std::make_shared<TeDocNFCe>(*m_nucleo, conexao);
    // The label is read at each call, not copied now, so a later change of its text is seen;
    // without the label the text is empty. Both callbacks capture the form by pointer, so they
    // must not be called once the form is gone.
    m_pdv->ambienteMostrado = [this] { return lblAmbiente ? lblAmbiente->text() : QString(); };
    // The progress box may be absent, and then clearing it does nothing.
    m_pdv->limparProgresso = [this] {
        if (RichProgresso_)
            RichProgresso_->clear();
    };
}

TeDocNFCe& TF_eDoc::operacoesPDV()
{
    // The check sits here so that the forwards need none of their own; without it they would
    // dereference a null pointer.
    if (!m_pdv)
        throw Excecao(QStringLiteral("Atenção! Conexão com o banco de dados do PDV não informada!"));
    return *m_pdv;
}

// The coupon operations run on the point-of-sale connection.
bool TF_eDoc::EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                         TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
}

double TF_eDoc::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().GerarNFCeNumeroLote(TipoEnvio);
}

bool TF_eDoc::ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                           const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente)
{
    return operacoesPDV().ReenviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, UserName, TipoEnvio,
                                       docPendente);
}

void TF_eDoc::TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom)
{
    operacoesPDV().TratarRejeicaoManagerNFCe(retorno, idCupom);
}

QString TF_eDoc::ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                              TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().ResolverNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
}

void TF_eDoc::DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                            TTipoEnvioNFCe TipoEnvio)
{
    operacoesPDV().DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
}

TRetornoManager TF_eDoc::ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                       TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().ConsultarNFCe(id_Cupom, chave_Acesso, mmFita, TipoEnvio);
}

void TF_eDoc::CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                           QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    operacoesPDV().CancelarNFCe(id_Cupom, chave_Acesso, Justificativa, mmFita, UserName, TipoEnvio);
}

// MostrarExcecao is only handed on: the exception for a missing connection is raised before it is
// looked at, so it reaches the caller even when false is passed.
TRetornoManager TF_eDoc::InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin,
                                        const QString& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().InutilizarNFCe(Serie, NotaIni, NotaFin, motivo, MostrarExcecao, TipoEnvio);
}

QString TF_eDoc::ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso,
                                             TTipoEnvioNFCe TipoEnvio, const QString& TipoImpressao)
{
    return operacoesPDV().ImprimirNFe_NFCeManagerEdoc(ID_CUPOM, chave_acesso, TipoEnvio, TipoImpressao);
}

void TF_eDoc::ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    operacoesPDV().ImprimirNFCe(chave_acesso, mmFita);
}

void TF_eDoc::PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    operacoesPDV().PreviewNFCe(chave_acesso, mmFita);
}

void TF_eDoc::RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom,
                               TTipoEnvioNFCe TipoEnvio)
{
    operacoesPDV().RecuperarXMLNFCe(chave_acesso, mmFita, id_Cupom, TipoEnvio);
}

void TF_eDoc::EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso,
                              QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    operacoesPDV().EnviarEmailNFCe(idCupom, Emails, Chave_Acesso, mmFita, TipoEnvio);
}

TRetornoManager TF_eDoc::EnviarCFeSAT(double id_Cupom, QTextEdit* mmFita,
                                      const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().EnviarCFeSAT(id_Cupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
}

bool TF_eDoc::ReenviarCFe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                          const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    return operacoesPDV().ReenviarCFe(idCupom, mmFita, FormaEmissaoSelecionada, UserName, TipoEnvio);
}

void TF_eDoc::CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                          QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    operacoesPDV().CancelarCFe(id_Cupom, chave_Acesso, Justificativa, mmFita, UserName, TipoEnvio);
}

// Reads the flag of the current object, so this query too raises Excecao when no connection was
// given.
bool TF_eDoc::exceptionStandBy()
{
    return operacoesPDV().exceptionStandBy;
}
