"""A local SMTP server for the mail tests: STARTTLS and login, on 127.0.0.1 with a free port.

Usage: smtp_test_server.py MAILDIR USER PASSWORD [CERT KEY]
Without CERT and KEY the server offers no STARTTLS. Prints the port on the first line of standard
output. Each accepted message is stored as MAILDIR/N.eml, with MAILDIR/N.decoded.json holding what
Python's own mail parser reads from it (see decode()) and MAILDIR/N.json, written last, holding the
envelope.
Recipients in the domain refused.invalid are refused with 550.
"""
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def decode(raw):
    """The message as a mail reader sees it, decoded by a parser independent of the program's:
    the subject and addresses with encoded words resolved, and every leaf part with its type,
    transfer encoding, file name and content (text with line ends as LF, other parts as hex).
    Also the longest line of the raw message in octets, without its CR LF."""
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        entry = {"type": part.get_content_type(),
                 "encoding": str(part.get("Content-Transfer-Encoding", "")).lower(),
                 "filename": part.get_filename() or "",
                 "disposition": part.get_content_disposition() or ""}
        if part.get_content_maintype() == "text" and not entry["filename"]:
            entry["text"] = part.get_content().replace("\r\n", "\n")
        else:
            entry["hex"] = part.get_payload(decode=True).hex()
        parts.append(entry)
    longest = max(len(line) for line in raw.split(b"\r\n"))
    return {"subject": str(msg.get("Subject", "")), "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")), "parts": parts, "longest_line": longest,
            "defects": [type(d).__name__ for p in msg.walk() for d in p.defects]}


class Handler:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refused.invalid"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.maildir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".decoded.json", "w") as f:
            json.dump(decode(envelope.original_content or envelope.content), f)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": session.ssl is not None}, f)
        return "250 Message accepted for delivery"


def make_authenticator(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False)
    return authenticate


async def main():
    maildir, user, password = sys.argv[1:4]
    tls = None
    if len(sys.argv) > 5:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(sys.argv[4], sys.argv[5])
    handler = Handler(maildir)
    authenticator = make_authenticator(user, password)

    def factory():
        return SMTP(handler, hostname="localhost", tls_context=tls, require_starttls=tls is not None,
                    authenticator=authenticator, auth_required=True, auth_require_tls=tls is not None)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
