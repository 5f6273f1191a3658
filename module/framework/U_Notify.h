#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

namespace ui {
class DataGrid;
}
namespace db {
class Database;
class MemDataset;
class Query;
} // namespace db

// A placeholder text of a message and its value.
struct TTag {
    rtl::Variant variavel;
    rtl::Variant valor;
};

// A recipient entity with the tags of its messages.
struct TEntidade {
    rtl::Variant idEntidade;
    std::vector<TTag> ListaTags; // in order; each replaces its `variavel`
    void adicionarTag(const TTag& tag) { ListaTags.push_back(tag); }
    void adicionarTag(const rtl::Variant& variavel, const rtl::Variant& valor)
    {
        ListaTags.push_back({variavel, valor});
    }
};

// An attached file; idEntidade 0 sends it to every recipient, otherwise only
// to that entity.
struct TAnexo {
    rtl::Variant nomeArquivo;
    rtl::Variant caminhoArquivo;
    rtl::Variant tamanhoArquivo; // formatted size text
    rtl::Variant idEntidade = rtl::Variant(0);
};

// One notification to queue; `destinatario` may hold several addresses
// separated by ";".
struct TNotificacoes {
    rtl::Variant chave, tabela, remetente, destinatario, assunto, mensagem, nome, codigoEmpresa, idProcesso;
    std::vector<TAnexo> ListaAnexos;
    TEntidade Entidade;
};

// One address: more than 7 characters, one at sign, a dot, neither at the
// start or end nor a dot next to the at sign, no accented or special character.
bool ValidaEmail(const QString& Email);
// The file's size as text ("#.## Kb" ...); a missing file is "-1 bytes".
QString getTamanhoArquivoFormatado(const QString& Caminho);
// Every tag, in order, replaces each occurrence of its placeholder (case ignored).
QString SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const QString& mensagemOriginal);

// The e-mail notification composer: the user picks the sender, subject,
// message, recipients' addresses and attachments; the form checks the
// addresses, learns new ones for the entities and queues one notification
// per selected recipient in KORDA.NOTIFICACAO (attachments in
// KORDA.NOTIFICACAO_ANEXO). Another process of the host sends them.
class TF_Notify : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Notify(db::Database& Database, QWidget* parent = nullptr);
    ~TF_Notify() override;

    void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                               const std::vector<TEntidade>& ListaEntidade, double vCodigoEmpresa,
                               bool vExibiListaAnexos);
    // Queues the notifications. True only when every notification and every
    // attachment was written; the failed ones are in NotificacoesComFalha.
    bool notificar(const std::vector<TNotificacoes>& pListaNotificacoes);
    bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
    void removerAnexo(const QString& arquivo);
    bool validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes);
    void alimentarGridDestinatario(const std::vector<TEntidade>& ListaEntidade);
    void alimentarListaNotificacoes();
    void GravaEmailsEntidades(const std::vector<TNotificacoes>& lista);
    bool ExisteDestinatarioSelecionado();

    void FormShow(QObject* Sender);
    void btnEnviarClick(QObject* Sender);
    // Offers, in the lookup dialog, the current recipient's addresses of the
    // other kinds; the chosen one is appended to the row's e-mail after ";".
    void btnEmailDestinatarioClick(QObject* Sender);
    // Offers the templates of KORDA.AUTO_TEXTO of the process in the lookup
    // dialog and applies the chosen one (AplicaAutoTexto).
    void btnLocalizarAssuntoClick(QObject* Sender);
    // The chosen template of KORDA.AUTO_TEXTO (for the process): the subject
    // becomes its ASSUNTO and its MENSAGEM is appended as a new line.
    void AplicaAutoTexto(double ID_AUTO_TEXTO);
    void btnAnexarArquivoClick(QObject* Sender);
    void btnRemoverAnexoClick(QObject* Sender);
    void lvAnexosDblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    std::vector<TNotificacoes> listaNotificacoes;
    std::vector<TAnexo> listaAnexos;
    std::vector<TEntidade> ListaEntidades;
    // "chave - nome" of each notification that could not be queued whole.
    QStringList NotificacoesComFalha;

    std::unique_ptr<db::Query> qryRemetente;
    std::unique_ptr<db::MemDataset> qryDestinatario;
    db::DataSource dsDestinatario;

    QToolButton* btnEnviar = nullptr;
    QComboBox* cmbRemetente = nullptr;
    ui::DataGrid* grdDestinatario = nullptr;
    QToolButton* btnEmailDestinatario = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QLineEdit* edtAssunto = nullptr;
    QToolButton* btnLocalizarAssunto = nullptr;
    QPlainTextEdit* meMensagens = nullptr;
    QFrame* pnlAnexo = nullptr;
    QTreeWidget* lvAnexos = nullptr;
    QToolButton* btnAnexarArquivo = nullptr;
    QToolButton* btnRemoverAnexo = nullptr;

private:
    QString tipoEmailProcesso() const;
    void selecao(int modo);
    db::Database& m_database;
};
