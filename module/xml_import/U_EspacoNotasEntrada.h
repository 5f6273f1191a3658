#pragma once

#include <QString>

#include <functional>

class QUrl;

namespace db {
class Query;
}

// What the mapping forms take of the incoming-invoice workspace that opens
// them. The workspace sits above the forms: it says here how to reach it,
// so the forms never include it. Each entry answers for the workspace open
// at the time of the call; `notas` gives null when none is open (and every
// entry is empty in a program without the workspace).
struct TEspacoNotasEntrada {
    // The workspace's invoice list, which the editor works on.
    std::function<db::Query*()> notas;
    // The company chosen on it.
    std::function<double()> empresaSelecionada;
    // The text a GET of `caminho` on its document manager answers (the
    // connection made first when it is not yet).
    std::function<QString(const QString& caminho)> consultaGerenciador;
    // Downloads `endereco` into `arquivo` through the same connection.
    std::function<void(const QUrl& endereco, const QString& arquivo)> baixa;
};

TEspacoNotasEntrada& EspacoNotasEntrada();

// Global flag of the XML mapping forms: true while they generate an invoice.
extern bool NotaGeradaPorXML;
