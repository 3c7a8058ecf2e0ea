// The RadioReference stand-in for the shell tests: serves the hand-made responses (or, with
// --real, the real service's files when they are beside the repository) on 127.0.0.1,
// prints its base URL, and quits after --seconds (default 60) so it never outlives a test.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/rrtestserver.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool real = false;
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--real")) real = true;
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[++i]);
    }
    zyr::test::RrTestServer server;
    if (real) {
        if (!zyr::test::routeRealFixtures(server)) {
            std::fprintf(stderr, "rr_test_server: the real fixtures are absent\n");
            return 77;
        }
    } else {
        zyr::test::routeOwnFixtures(server);
    }
    if (!server.listen()) {
        std::fprintf(stderr, "rr_test_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
