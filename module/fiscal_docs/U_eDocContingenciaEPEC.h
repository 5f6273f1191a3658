#pragma once

#include "module/framework/C_DetailGrid5.h"

#include "platform/rtl/Variant.h"

#include <memory>

class IImplementsEdoc;
class QLabel;
class QPushButton;
class QTextEdit;
namespace db {
class Database;
class DataSource;
class Query;
} // namespace db
namespace ui {
class DataGrid;
}

// The NF-e issued in EPEC contingency that are not authorised yet, of every
// company: the user selects them and hands them to the e-document manager
// that opened the dialog for transmission. The documents handed over (key
// list 2) stay listed for the life of the dialog.
class TF_eDocContingenciaEPEC : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // `gerenciador` is the manager window (web-API or in-process) that opens the dialog.
    TF_eDocContingenciaEPEC(db::Database* database, std::shared_ptr<IImplementsEdoc> gerenciador,
                            QWidget* AOwner = nullptr);
    ~TF_eDocContingenciaEPEC() override;

    QToolButton* b_Transmitir = nullptr;
    QToolButton* b_Resolver = nullptr;
    QToolButton* b_localiza = nullptr;
    QLabel* L_Enviados = nullptr;
    QLabel* L_Autorizados = nullptr;
    QLabel* L_Erros = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    QTextEdit* RichProgresso = nullptr;

    db::Query& Q_Nota() { return *_Q_Nota; }
    bool vEnviandoSefaz() const { return _vEnviandoSefaz; }
    int qtdEnvio() const { return _qtdEnvio; }

    void FormCreate();
    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void b_ResolverClick(QObject* Sender);
    void b_localizaClick(QObject* Sender);
    void B_SairClick(QObject* Sender) override;
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void Q_NotaAfterOpen();
    void Q_NotaAfterScroll();

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void Marcar(Marca marca);
    // Transmits the selected documents; resolving first generates each
    // one's data again from its origin.
    void Transmite(bool resolver);
    void RegeraDocumento(const rtl::Variant& idNotaFiscal);
    void Habilita(bool habilita);
    void AtualizaEnviados();

    db::Database* _database = nullptr;
    std::shared_ptr<IImplementsEdoc> _gerenciador;
    std::unique_ptr<db::Query> _Q_Nota;
    std::unique_ptr<db::DataSource> _DS_Nota;
    bool _vEnviandoSefaz = false;
    int _qtdEnvio = 0;
};
