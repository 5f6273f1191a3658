#include "hostdb/SqlTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return hostdb::runSqlTool(app.arguments().mid(1), in, out, err);
}
