// quintor-cli mail: the player mails written as .eml files, and sent to a real SMTP server with
// STARTTLS and login on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "draws/history_file.h"
#include "support/draw_fixtures.h"
#include "support/local_smtp.h"
#include "support/test_support.h"
#include "syndicate/database.h"

namespace quintor {
namespace {

// The text is unusual enough that finding it in the output or in a file can only mean the program
// put it there.
const std::string kPassword = "Kq7-Stdin-Passwort-3x";

// A Home with the draw of Saturday 05.04.2025, three tips and three players of whom two are active;
// a configuration folder (XDG_CONFIG_HOME) holding the mail settings.
struct MailHome {
    test::TempDir home, config;

    // The programs started by a test inherit XDG_CONFIG_HOME, so a MailHome must outlive the runs
    // that use it. The database object is local and gone when the constructor ends, before a
    // program opens the same file.
    MailHome() {
        std::string error;
        EXPECT_TRUE(writeHistory(home.file("Zahlen08.dat"), {test::drawOn(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 7)},
                                 &error))
            << error;
        test::writeFile(home.file("tipps.txt"),
                        "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12:Normal\r\n13,14,15,16,17,18:Normal\r\n");
        Database db;
        db.open(databasePath(home.path()));
        // Carla is saved first, but the mails are expected with anna first. Plain byte order would
        // put the capital C ahead, so these names also show that case is ignored in sorting.
        const std::tuple<const char*, double, bool> players[] = {
            {"Carla Groß", 7.5, true}, {"anna", 15.2, true}, {"Bernd", 3, false}};
        for (const auto& [name, balance, active] : players) {
            PlayerRecord p;
            p.Name = name;
            p.Guthaben = balance;
            // name is a char pointer, so it is compared as a std::string; == on two pointers would
            // compare addresses. Carla gets a short address because her name holds a space and a
            // ß.
            p.Email = std::string(name == std::string("Carla Groß") ? "carla" : name) + "@example.org";
            p.Aktiv = active;
            savePlayer(db, p);
        }
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        std::filesystem::create_directories(config.file("Vorndahl"));
    }
    // The variable belongs to the whole test process and would otherwise point later tests to a
    // deleted folder.
    ~MailHome() { ::unsetenv("XDG_CONFIG_HOME"); }

    // Rewrites the whole settings file, so a test can call it again between runs. With an empty
    // caFile no extra authority is named, and the certificate of the test server is then refused.
    void mailSettings(int port, const std::string& caFile) const {
        test::writeFile(config.file("Vorndahl/kliz5.ini"),
                        "[SMTP]\nHost=127.0.0.1\nPort=" + std::to_string(port) +
                            "\nUser=kasse\nCAFile=" + caFile + "\n[MAIL]\nFrom=kasse@example.org\nTo=\nCC=\n");
    }
};

// Searches the raw bytes of the regular files below dir, subfolders included, so it finds the text
// only where it is stored unencoded.
bool anyFileHolds(const std::string& dir, const std::string& text) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && test::readFile(e.path().string()).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(MailCommand, DryRunWritesOneMessagePerActivePlayer) {
    MailHome h;
    // No server is started in this test; a dry run has to succeed without one.
    h.mailSettings(25, "");
    const test::CliRun r = test::runCli(h.home, "mail --dry-run " + h.home.file("out"));
    ASSERT_EQ(r.code, 0) << r.err;
    // The number counts the mails in sending order. In the file name the space of "Carla Groß"
    // becomes an underscore and the ß is dropped.
    EXPECT_EQ(r.out, h.home.file("out/01-anna.eml") + "\n" + h.home.file("out/02-Carla_Gro.eml") + "\n");
    const std::string anna = test::readFile(h.home.file("out/01-anna.eml"));
    EXPECT_NE(anna.find("To: anna <anna@example.org>\r\n"), std::string::npos) << anna;
    EXPECT_NE(anna.find("From: Vorndahl Software <kasse@example.org>\r\n"), std::string::npos);
    EXPECT_NE(anna.find("Subject: Lotto-Quintor - aktueller Stand\r\n"), std::string::npos);
    EXPECT_NE(anna.find("Content-Type: multipart/alternative"), std::string::npos);
    EXPECT_NE(anna.find("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n"),
              std::string::npos);
    // The literal is split after \xa4 because the c of "chste" is a hex digit and would be read as
    // part of the escape. The line between greeting and text holds one space.
    EXPECT_NE(anna.find("Hallo anna,\r\n \r\ndie neuen Zahlen f\xc3\xbcr die n\xc3\xa4" "chste Ziehung"), std::string::npos);
    // The stored draw is of Saturday 05.04.2025, so the next one is on Wednesday 09.04.25.
    EXPECT_NE(anna.find("Lotto-Quintor Tipp f\xc3\xbcr Mittwoch 09.04.25\r\n"), std::string::npos);
    EXPECT_NE(anna.find("1. Lotto-Schein\r\n 1. Tipp:  01,02,03,04,05,06:Normal\r\n"), std::string::npos);
    EXPECT_NE(anna.find("Du hast ein Guthaben von 15,20 EUR"), std::string::npos);
    EXPECT_NE(test::readFile(h.home.file("out/02-Carla_Gro.eml")).find("Du hast ein Guthaben von 7,50 EUR"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(h.home.file("out/03-Bernd.eml")));

    // Asking for an inactive player by name does not override the flag.
    const test::CliRun one = test::runCli(h.home, "mail --player Bernd --dry-run " + h.home.file("out2"));
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(one.err, "Fehler: Kein aktiver Mitspieler \"Bernd\".\n");
}

TEST(MailCommand, DryRunRefusesTheAddressesASendRefuses) {
    MailHome h;
    h.mailSettings(25, "");
    {
        // The inner block closes this database before the program opens it. Aktiv is left at its
        // default, and the error expected below shows that Dora counts as active.
        Database db;
        db.open(databasePath(h.home.path()));
        PlayerRecord p;
        p.Name = "Dora";
        p.Email = "dora at example.org";
        savePlayer(db, p);
    }
    const test::CliRun r = test::runCli(h.home, "mail --dry-run " + h.home.file("out"));
    // Dora sorts last, so the run fails only when it reaches her. The two mails written before
    // that stay and are still listed.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ERROR: Ungültige Empfängeradresse \"dora at example.org\".\n");
    EXPECT_EQ(r.out, h.home.file("out/01-anna.eml") + "\n" + h.home.file("out/02-Carla_Gro.eml") + "\n");
    EXPECT_FALSE(std::filesystem::exists(h.home.file("out/03-Dora.eml")));

    // a sender address the server would never accept: no mail is written at all
    test::writeFile(h.config.file("Vorndahl/kliz5.ini"), "[SMTP]\nHost=127.0.0.1\n[MAIL]\nFrom=kasse\n");
    // The address of anna is valid, so only the sender can be the cause of this failure.
    const test::CliRun bad = test::runCli(h.home, "mail --player anna --dry-run " + h.home.file("out2"));
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "ERROR: Ungültige Absenderadresse \"kasse\".\n");
    EXPECT_FALSE(std::filesystem::exists(h.home.file("out2/01-anna.eml")));
}

TEST(MailCommand, SendsOverVerifiedTlsWithThePasswordFromStandardInput) {
    MailHome h;
    // The password file has a folder of its own because the test later searches the home and the
    // configuration folder for the password.
    test::TempDir certs, mailDir, secret;
    const test::TestCa ca = test::TestCa::make(certs.path());
    ASSERT_TRUE(ca.ok());
    test::LocalSmtpServer server;
    ASSERT_TRUE(server.start(mailDir.path(), "kasse", kPassword, ca.serverCert, ca.serverKey));
    // The newline at the end is not part of the password; the login succeeds only if the program
    // removes it.
    test::writeFile(secret.file("pw"), kPassword + "\n");

    // The port is asked of the running server, so the settings can be written only after the
    // start.
    h.mailSettings(server.port(), ca.caPem);
    std::string printed;  // everything the program printed in all runs
    // Each run goes through this helper, which collects both output streams for the password check
    // at the end.
    auto mail = [&](const std::string& args) {
        test::CliRun r = test::runCli(h.home, "mail " + args + " --password-stdin < " + secret.file("pw"));
        printed += r.out + r.err;
        return r;
    };
    test::CliRun r = mail("");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Gesendet an anna <anna@example.org>\nGesendet an Carla Groß <carla@example.org>\n");
    EXPECT_NE(r.err.find("Status: Angemeldet\n"), std::string::npos) << r.err;
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[1].message.find("Du hast ein Guthaben von 7,50 EUR"), std::string::npos);
    EXPECT_NE(got[1].envelope.find("carla@example.org"), std::string::npos);

    // One player only; a server the CA file does not vouch for is refused.
    r = mail("--player anna");
    EXPECT_EQ(r.code, 0) << r.err;
    // received() counts over all runs: two mails from the first and one from this.
    EXPECT_EQ(server.received().size(), 3u);
    // The server stays the same and only the CA file is taken away, so the refusal must come from
    // checking the certificate.
    h.mailSettings(server.port(), "");
    r = mail("");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ERROR: Das Zertifikat des Servers 127.0.0.1 ist nicht vertrauenswürdig"), std::string::npos)
        << r.err;
    // Still three: no mail may be handed over once the certificate is refused.
    EXPECT_EQ(server.received().size(), 3u);

    // This comes after the last run so that the error output of the refused connection is searched
    // too.
    EXPECT_EQ(printed.find(kPassword), std::string::npos);
    EXPECT_FALSE(anyFileHolds(h.home.path(), kPassword));
    EXPECT_FALSE(anyFileHolds(h.config.path(), kPassword));
}

}  // namespace quintor
