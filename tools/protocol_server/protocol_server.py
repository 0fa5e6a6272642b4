#!/usr/bin/env python3
"""A sync server of the action protocol, written apart from the client and its test peer.

Start it, then start each instance with the line it prints:

    python3 tools/protocol_server/protocol_server.py --data /tmp/protocol-server [--port 8443]

On the first start it makes a self-signed certificate with the openssl command and an
application key (both kept in the data folder, so the printed settings stay valid across
restarts), then prints the sync settings, the CONNECT proxy that carries the client past its
guard against local addresses, and every e-mail code asked for. Everything it keeps is in
state.json in the data folder: stop it with Ctrl-C and start it again on the same folder and
it carries on where it stopped. Python 3's standard library only.

It keeps of each request only the members the action table names for that action, never opens
what the client sealed (snapshots, message and comment texts, titles are opaque text to it) and
answers {"ok", "result", "error"}. Where the protocol leaves a choice to the server:

- Accounts: "register" needs the six-digit code that "requestCode" printed for that address
  (valid 10 minutes, once); "login" ignores "code". Every sign-in gets its own token, tied to
  the "device" it named; "logout" and "dropDevice" end the tokens of that device. A token that
  is unknown gives ok false with "登录已失效，请重新登录" (HTTP 200). Account ids are 16 hex digits.
- Keys: "pubKey", "identityPub" and "pubKeySig" are kept per account; a request that carries
  "pubKey" replaces the three together (the last device to send them wins), "createRoom" and
  "joinRoom" set "pubKey". The partner gets them as "partnerPubKey", "partnerIdentityPub" and
  "partnerPubKeySig".
- Snapshots: "snapshot" (or "snapshotGz", unpacked here) is kept per device and as the account's
  latest ("serverSnapshot", with "serverUpdatedAt" its time). "deviceSnapshots" lists the other
  devices of the account as {"device", "data", "updatedAt"}; "partnerSnapshot" is the partner's
  latest as {"data", "updatedAt"}. Never truncated.
- Revisions: one counter for the server; an account's "roomRev" is the counter's value at the
  last change that account can see (own devices' snapshots, the partner's snapshot, name, keys,
  read mark, the room and its messages and comments). A "sync" without a snapshot whose "since"
  equals it gets {"unchanged": true, "roomRev", "roomActive"}; with "wait" it is held up to that
  many seconds (at most 20) and answered {"woken": true} as soon as something changes. Anything
  else gets the full state.
- Rooms: "createRoom" while bound fails with "请先解除当前绑定"; while waiting it replaces the
  waiting room. Codes are six characters of A-Z and 2-9; joining the own code, an unknown code or
  while bound fails. "roomActive" is true for a waiting or bound room. "unbind" ends the room
  for both; its messages and comments go with it. The server writes no system messages.
- Messages: ids are decimal numbers, increasing; a message is {"id", "byAccountId", "kind"
  ("text"), "text", "createdAt", "replyTo" (when sent), "enc"}. "deleteMessage" works only on the
  sender's own message and turns it into kind "deleted" with an empty text. "readUpTo" raises
  the reader's read mark, which the partner gets as "partnerReadAt".
- Comments: {"id", "byAccountId", "targetOwnerAccountId", "targetId", "targetKind", "kind",
  "emoji" (when sent), "enc", "text", "displayTitle", "createdAt"}; the target's owner must be
  a member of the room.
- Paging: a full state carries the newest 200 messages and the newest 200 comments; when more
  exist "truncated" is true and "oldestMessageAt"/"oldestMessageId" (or the comment pair) name
  the oldest sent of the list that was cut. "wantOlder" with "olderBeforeAt"/"olderBeforeId" asks
  for the page before that cursor instead.
- "setAnniversary" takes a real date "yyyy-MM-dd"; "setBookName" a name of at most 40
  characters. "memberInfo" holds both members as {"email", "avatar"}. "checkUpdate" has never
  anything newer. Devices are named "" until renamed.
"""

import argparse
import base64
import datetime
import gzip
import hashlib
import hmac
import json
import os
import re
import secrets
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

EXPIRED = "登录已失效，请重新登录"
PAGE = 200
MAX_WAIT_S = 20
CODE_LIFETIME_S = 600
BODY_LIMIT = 48 * 1024 * 1024

# The members each action takes from its request; every other member is dropped.
ACTION_MEMBERS = {
    "sync": ["token", "name", "ver", "device", "pubKey", "identityPub", "pubKeySig", "since", "wantOlder",
             "olderBeforeAt", "olderBeforeId", "wait", "readUpTo", "snapshot", "snapshotGz"],
    "requestCode": ["username"],
    "login": ["username", "password", "code", "name", "device"],
    "register": ["username", "password", "code", "name", "device"],
    "logout": ["token"],
    "profile": ["token", "name", "avatar"],
    "createRoom": ["token", "name", "pubKey"],
    "joinRoom": ["token", "code", "name", "pubKey"],
    "unbind": ["token"],
    "setAnniversary": ["token", "date"],
    "setBookName": ["token", "name"],
    "sendMessage": ["token", "text", "enc", "replyTo"],
    "deleteMessage": ["token", "messageId"],
    "addComment": ["token", "targetOwnerAccountId", "targetId", "targetKind", "kind", "emoji", "enc", "text",
                   "displayTitle"],
    "listDevices": ["token", "device"],
    "dropDevice": ["token", "device"],
    "renameDevice": ["token", "device", "name"],
    "checkUpdate": ["version", "platform"],
}


class Refused(Exception):
    """A request the server turns down; the text goes to the client as "error"."""


def now_ms():
    return int(time.time() * 1000)


def text_of(params, key, default=""):
    value = params.get(key)
    return value if isinstance(value, str) else default


def int_of(params, key, default=0):
    value = params.get(key)
    return value if isinstance(value, int) and not isinstance(value, bool) else default


def hash_password(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode(), bytes.fromhex(salt), 100_000).hex()


class State:
    """Everything the server knows, guarded by one lock; saved whole after every change."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Condition()
        self.codes = {}  # e-mail address -> (code, expiry), never saved
        data = {}
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        self.counter = data.get("counter", 0)
        self.next_id = data.get("nextId", 1)
        self.accounts = data.get("accounts", {})
        self.tokens = data.get("tokens", {})
        self.rooms = data.get("rooms", {})

    def save(self):
        tmp = self.path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump({"counter": self.counter, "nextId": self.next_id, "accounts": self.accounts,
                       "tokens": self.tokens, "rooms": self.rooms}, f, ensure_ascii=False)
        os.replace(tmp, self.path)

    def new_id(self):
        self.next_id += 1
        return str(self.next_id - 1)

    def touch(self, *account_ids):
        """Marks a change that these accounts can see and wakes the held polls."""
        self.counter += 1
        for account_id in account_ids:
            if account_id in self.accounts:
                self.accounts[account_id]["rev"] = self.counter
        self.lock.notify_all()

    # --- lookups -------------------------------------------------------------------------------

    def account_by_token(self, params):
        session = self.tokens.get(text_of(params, "token"))
        if not session or session["accountId"] not in self.accounts:
            raise Refused(EXPIRED)
        return self.accounts[session["accountId"]], session

    def room_of(self, account):
        room = self.rooms.get(account.get("roomId") or "")
        return room if room and room["active"] else None

    def partner_of(self, account, room):
        if not room:
            return None
        others = [m for m in room["members"] if m != account["id"]]
        return self.accounts.get(others[0]) if others else None

    def bound_room(self, account):
        room = self.room_of(account)
        if not room or len(room["members"]) < 2:
            raise Refused("还没有绑定情侣")
        return room

    def end_tokens(self, account_id, device):
        for token in [t for t, s in self.tokens.items() if s["accountId"] == account_id and s["device"] == device]:
            del self.tokens[token]

    def set_keys(self, account, params):
        """A request that carries a couple public key replaces the account's three key members."""
        pub = text_of(params, "pubKey")
        if not pub:
            return False
        keys = (pub, text_of(params, "identityPub"), text_of(params, "pubKeySig"))
        if keys == (account.get("pubKey", ""), account.get("identityPub", ""), account.get("pubKeySig", "")):
            return False
        account["pubKey"], account["identityPub"], account["pubKeySig"] = keys
        return True


class Actions:
    def __init__(self, state, echo):
        self.state = state
        self.echo = echo

    # --- accounts ------------------------------------------------------------------------------

    def requestCode(self, p):
        username = text_of(p, "username").strip().lower()
        if not re.fullmatch(r"[^@\s]+@[^@\s]+", username):
            raise Refused("邮箱格式不对")
        code = "".join(secrets.choice("0123456789") for _ in range(6))
        self.state.codes[username] = (code, time.time() + CODE_LIFETIME_S)
        self.echo(f"e-mail code for {username}: {code}")
        return None

    def register(self, p):
        s = self.state
        username = text_of(p, "username").strip().lower()
        password = text_of(p, "password")
        if not re.fullmatch(r"[^@\s]+@[^@\s]+", username):
            raise Refused("邮箱格式不对")
        if len(password) < 6:
            raise Refused("密码至少 6 位")
        if any(a["username"] == username for a in s.accounts.values()):
            raise Refused("这个邮箱已经注册过了，请直接登录")
        code, expiry = s.codes.get(username, ("", 0))
        if not code or time.time() > expiry or not hmac.compare_digest(code, text_of(p, "code").strip()):
            raise Refused("验证码不对或已过期")
        del s.codes[username]
        salt = secrets.token_hex(16)
        account_id = secrets.token_hex(8)
        name = text_of(p, "name").strip() or username.split("@")[0]
        s.accounts[account_id] = {"id": account_id, "username": username, "salt": salt,
                                  "password": hash_password(password, salt), "name": name, "avatar": "",
                                  "roomId": "", "readAt": 0, "devices": {}, "rev": 0}
        s.touch(account_id)
        return self.sign_in(s.accounts[account_id], p)

    def login(self, p):
        username = text_of(p, "username").strip().lower()
        account = next((a for a in self.state.accounts.values() if a["username"] == username), None)
        if not account or not hmac.compare_digest(account["password"],
                                                  hash_password(text_of(p, "password"), account["salt"])):
            raise Refused("邮箱或密码不对")
        return self.sign_in(account, p)

    def sign_in(self, account, p):
        device = text_of(p, "device")
        if not device:
            raise Refused("缺少设备标识")
        token = secrets.token_hex(24)
        self.state.tokens[token] = {"accountId": account["id"], "device": device}
        self.seen_device(account, device)
        return {"token": token, "accountId": account["id"], "username": account["username"],
                "name": account["name"], "avatar": account["avatar"]}

    def seen_device(self, account, device):
        entry = account["devices"].setdefault(device, {"name": "", "snapshot": None, "snapshotAt": 0})
        entry["updatedAt"] = now_ms()
        return entry

    def logout(self, p):
        account, session = self.state.account_by_token(p)
        self.state.end_tokens(account["id"], session["device"])
        self.state.lock.notify_all()
        return None

    def profile(self, p):
        account, _ = self.state.account_by_token(p)
        name = text_of(p, "name").strip()
        if name:
            account["name"] = name[:40]
        if "avatar" in p:
            avatar = text_of(p, "avatar")
            if not avatar.startswith("data:image/") or len(avatar) > 4 * 1024 * 1024:
                raise Refused("头像格式不对或太大")
            account["avatar"] = avatar
        self.touch_room(account)
        return {"avatar": account["avatar"]}

    # --- devices -------------------------------------------------------------------------------

    def listDevices(self, p):
        account, session = self.state.account_by_token(p)
        return {"devices": [{"device": d, "name": e["name"], "updatedAt": e["updatedAt"],
                             "current": d == session["device"]} for d, e in account["devices"].items()]}

    def dropDevice(self, p):
        account, _ = self.state.account_by_token(p)
        device = text_of(p, "device")
        if device not in account["devices"]:
            raise Refused("没有这台设备")
        del account["devices"][device]
        self.state.end_tokens(account["id"], device)
        self.state.touch(account["id"])
        return None

    def renameDevice(self, p):
        account, _ = self.state.account_by_token(p)
        entry = account["devices"].get(text_of(p, "device"))
        if entry is None:
            raise Refused("没有这台设备")
        entry["name"] = text_of(p, "name").strip()[:40]
        return None

    def checkUpdate(self, p):
        return {"update": False, "latest": text_of(p, "version")}

    # --- rooms ---------------------------------------------------------------------------------

    def touch_room(self, account):
        room = self.state.room_of(account)
        self.state.touch(*(room["members"] if room else [account["id"]]))

    def waiting_room_of(self, account):
        """The account's room while nobody has joined it; an account that is bound is refused."""
        room = self.state.room_of(account)
        if room and len(room["members"]) == 2:
            raise Refused("请先解除当前绑定")
        return room

    def createRoom(self, p):
        s = self.state
        account, _ = s.account_by_token(p)
        room = self.waiting_room_of(account)
        if room:
            room["active"] = False
        s.set_keys(account, p)
        while True:
            code = "".join(secrets.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") for _ in range(6))
            if not any(r["active"] and r["code"] == code for r in s.rooms.values()):
                break
        room_id = "r" + secrets.token_hex(6)
        s.rooms[room_id] = {"id": room_id, "code": code, "members": [account["id"]], "active": True, "boundAt": 0,
                            "anniversary": "", "bookName": "", "messages": [], "comments": [], "lastAt": 0}
        account["roomId"] = room_id
        account["readAt"] = 0
        s.touch(account["id"])
        return {"code": code, "roomId": room_id}

    def joinRoom(self, p):
        s = self.state
        account, _ = s.account_by_token(p)
        own = self.waiting_room_of(account)
        code = text_of(p, "code").strip().upper()
        room = next((r for r in s.rooms.values() if r["active"] and r["code"] == code and len(r["members"]) == 1),
                    None)
        if not room:
            raise Refused("绑定码无效或已过期")
        if room["members"][0] == account["id"]:
            raise Refused("不能绑定自己的绑定码")
        if own:
            own["active"] = False
        s.set_keys(account, p)
        room["members"].append(account["id"])
        room["boundAt"] = now_ms()
        account["roomId"] = room["id"]
        account["readAt"] = 0
        partner = s.accounts[room["members"][0]]
        s.touch(*room["members"])
        return {"roomId": room["id"], "partnerAccountId": partner["id"], "partnerName": partner["name"],
                "boundAt": room["boundAt"]}

    def unbind(self, p):
        s = self.state
        account, _ = s.account_by_token(p)
        room = s.room_of(account)
        if room:
            room["active"] = False
            for member in room["members"]:
                s.accounts[member]["roomId"] = ""
            s.touch(*room["members"])
        return None

    def setAnniversary(self, p):
        account, _ = self.state.account_by_token(p)
        room = self.state.bound_room(account)
        date = text_of(p, "date")
        try:
            # The empty date clears the anniversary.
            if date:
                if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
                    raise ValueError
                datetime.date.fromisoformat(date)
        except ValueError:
            raise Refused("日期格式不对") from None
        room["anniversary"] = date
        self.state.touch(*room["members"])
        return {"anniversary": date}

    def setBookName(self, p):
        account, _ = self.state.account_by_token(p)
        room = self.state.bound_room(account)
        name = text_of(p, "name")
        if len(name) > 40:
            raise Refused("名字太长了")
        room["bookName"] = name
        self.state.touch(*room["members"])
        return {"bookName": name}

    # --- messages and comments -----------------------------------------------------------------

    def stamp(self, room):
        """Creation times that never go backwards within a room, so its order is the order of arrival."""
        room["lastAt"] = max(now_ms(), room["lastAt"] + 1)
        return room["lastAt"]

    def sendMessage(self, p):
        account, _ = self.state.account_by_token(p)
        room = self.state.bound_room(account)
        text = text_of(p, "text")
        if not text:
            raise Refused("消息不能为空")
        message = {"id": self.state.new_id(), "byAccountId": account["id"], "kind": "text", "text": text,
                   "createdAt": self.stamp(room), "enc": p.get("enc") is True}
        reply_to = text_of(p, "replyTo")
        if reply_to:
            message["replyTo"] = reply_to
        room["messages"].append(message)
        self.state.touch(*room["members"])
        return {"message": message}

    def deleteMessage(self, p):
        account, _ = self.state.account_by_token(p)
        room = self.state.bound_room(account)
        message = next((m for m in room["messages"] if m["id"] == text_of(p, "messageId")), None)
        if not message:
            raise Refused("消息不存在")
        if message["byAccountId"] != account["id"]:
            raise Refused("只能撤回自己的消息")
        message["kind"] = "deleted"
        message["text"] = ""
        self.state.touch(*room["members"])
        return None

    def addComment(self, p):
        account, _ = self.state.account_by_token(p)
        room = self.state.bound_room(account)
        owner = text_of(p, "targetOwnerAccountId")
        if owner not in room["members"]:
            raise Refused("只能评价你们俩的内容")
        kind = text_of(p, "kind", "text")
        if kind not in ("text", "emoji") or not text_of(p, "targetId"):
            raise Refused("评价格式不对")
        comment = {"id": self.state.new_id(), "byAccountId": account["id"], "targetOwnerAccountId": owner,
                   "targetId": text_of(p, "targetId"), "targetKind": text_of(p, "targetKind", "task"),
                   "kind": kind, "enc": p.get("enc") is True, "text": text_of(p, "text"),
                   "displayTitle": text_of(p, "displayTitle"), "createdAt": self.stamp(room)}
        if kind == "emoji":
            comment["emoji"] = text_of(p, "emoji")
        room["comments"].append(comment)
        self.state.touch(*room["members"])
        return {"comment": comment}

    # --- sync ----------------------------------------------------------------------------------

    def sync(self, p):
        s = self.state
        account, session = s.account_by_token(p)
        device = text_of(p, "device") or session["device"]
        entry = self.seen_device(account, device)
        room = s.room_of(account)
        partner = s.partner_of(account, room)
        seen_by = [account["id"]] + ([partner["id"]] if partner else [])

        name = text_of(p, "name").strip()
        if name and name[:40] != account["name"]:
            account["name"] = name[:40]
            s.touch(*seen_by)
        if s.set_keys(account, p):
            s.touch(*seen_by)
        read_up_to = int_of(p, "readUpTo")
        if read_up_to > account.get("readAt", 0):
            account["readAt"] = read_up_to
            s.touch(*seen_by)
        snapshot = self.snapshot_of(p)
        if snapshot is not None:
            entry["snapshot"], entry["snapshotAt"] = snapshot, now_ms()
            account["snapshot"], account["snapshotAt"] = snapshot, entry["snapshotAt"]
            s.touch(*seen_by)

        rev = account["rev"]
        asks_older = p.get("wantOlder") is True
        if snapshot is None and not asks_older and int_of(p, "since") == rev and rev > 0:
            wait = min(max(int_of(p, "wait"), 0), MAX_WAIT_S)
            token = text_of(p, "token")
            if wait and s.lock.wait_for(lambda: account["rev"] != rev or token not in s.tokens, timeout=wait):
                if token not in s.tokens:
                    raise Refused(EXPIRED)
                return {"woken": True}
            return {"unchanged": True, "roomRev": account["rev"], "roomActive": room is not None}
        return self.full_state(account, device, room, partner, p if asks_older else None)

    def snapshot_of(self, p):
        if isinstance(p.get("snapshot"), dict):
            return p["snapshot"]
        packed = text_of(p, "snapshotGz")
        if not packed:
            return None
        try:
            snapshot = json.loads(gzip.decompress(base64.b64decode(packed, validate=True)).decode("utf-8"))
        except (ValueError, OSError, EOFError):
            raise Refused("快照格式不对") from None
        if not isinstance(snapshot, dict):
            raise Refused("快照格式不对")
        return snapshot

    def full_state(self, account, device, room, partner, older):
        state = {"roomActive": room is not None, "roomRev": account["rev"], "snapshotsTruncated": False,
                 "deviceSnapshots": [{"device": d, "data": e["snapshot"], "updatedAt": e["snapshotAt"]}
                                     for d, e in account["devices"].items() if d != device and e.get("snapshot")]}
        if account.get("snapshot"):
            state["serverSnapshot"] = account["snapshot"]
            state["serverUpdatedAt"] = account["snapshotAt"]
        if not room:
            return state
        state["roomId"] = room["id"]
        state["memberInfo"] = {m: {"email": self.state.accounts[m]["username"],
                                   "avatar": self.state.accounts[m]["avatar"]} for m in room["members"]}
        if not partner:
            state["myCode"] = room["code"]
            return state
        state.update({"partnerAccountId": partner["id"], "partnerName": partner["name"],
                      "partnerReadAt": partner.get("readAt", 0), "boundAt": room["boundAt"]})
        for key in ("pubKey", "identityPub", "pubKeySig"):
            if partner.get(key):
                state["partner" + key[0].upper() + key[1:]] = partner[key]
        if room["anniversary"]:
            state["anniversary"] = room["anniversary"]
        if room["bookName"]:
            state["bookName"] = room["bookName"]
        if partner.get("snapshot"):
            state["partnerSnapshot"] = {"data": partner["snapshot"], "updatedAt": partner["snapshotAt"]}
        cursor = (int_of(older, "olderBeforeAt"), text_of(older, "olderBeforeId")) if older else None
        truncated = False
        for records, key, at_key, id_key in ((room["messages"], "messages", "oldestMessageAt", "oldestMessageId"),
                                             (room["comments"], "comments", "oldestCommentAt", "oldestCommentId")):
            chosen = [r for r in records if cursor is None or (r["createdAt"], int(r["id"])) <
                      (cursor[0], int(cursor[1]) if cursor[1].isdigit() else 0)]
            page = chosen[-PAGE:]
            state[key] = page
            if len(chosen) > len(page):
                truncated = True
                state[at_key], state[id_key] = page[0]["createdAt"], page[0]["id"]
        state["truncated"] = truncated
        return state


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that went away mid-reply (a long poll given up, an instance closed) is no fault.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "protocol-server"

    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body):
        data = json.dumps(body, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        server = self.server
        if self.path != "/api":
            return self.answer(404, {"ok": False, "result": None, "error": "没有这个接口"})
        length = int(self.headers.get("Content-Length") or 0)
        if length <= 0 or length > BODY_LIMIT:
            return self.answer(413 if length > 0 else 411, {"ok": False, "result": None, "error": "请求内容过大"})
        try:
            body = json.loads(self.rfile.read(length).decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return self.answer(400, {"ok": False, "result": None, "error": "请求格式不对"})
        if not isinstance(body, dict):
            return self.answer(400, {"ok": False, "result": None, "error": "请求格式不对"})
        if not hmac.compare_digest(str(body.get("appKey", "")), server.app_key):
            return self.answer(403, {"ok": False, "result": None, "error": "应用密钥不对"})
        action = body.get("action")
        if action not in ACTION_MEMBERS:
            return self.answer(200, {"ok": False, "result": None, "error": "不支持的操作"})
        params = {k: body[k] for k in ACTION_MEMBERS[action] if k in body}
        with server.state.lock:
            try:
                result = getattr(server.actions, action)(params)
                reply = {"ok": True, "result": result, "error": None}
            except Refused as refusal:
                reply = {"ok": False, "result": None, "error": str(refusal)}
            server.state.save()
        if server.verbose:
            server.echo(f"{action}: {'ok' if reply['ok'] else reply['error']}")
        self.answer(200, reply)


class ConnectProxy(BaseHTTPRequestHandler):
    """Carries CONNECT to the configured host name to the server on this machine, nothing else."""

    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        if host.lower() != self.server.host or port != str(self.server.port):
            self.send_error(403)
            return
        try:
            upstream = socket.create_connection(("127.0.0.1", self.server.port))
        except OSError:
            self.send_error(502)
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        ends = [self.connection, upstream]
        try:
            while True:
                readable, _, _ = select.select(ends, [], [], 60)
                if not readable:
                    break
                for end in readable:
                    data = end.recv(65536)
                    if not data:
                        return
                    (upstream if end is self.connection else self.connection).sendall(data)
        except OSError:
            pass
        finally:
            upstream.close()
        self.close_connection = True


def ensure_certificate(folder, host):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-subj",
                        f"/CN={host}", "-addext", f"subjectAltName=DNS:{host}", "-keyout", key, "-out", cert],
                       check=True, capture_output=True)
    der = subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER"], check=True,
                         capture_output=True).stdout
    return cert, key, hashlib.sha256(der).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", required=True, help="folder for the certificate, the key and state.json")
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--proxy-port", type=int, default=0, help="port of the CONNECT proxy (default: port + 1)")
    parser.add_argument("--host", default="sync.protocol.test", help="the server's name as the client sees it")
    parser.add_argument("--verbose", action="store_true", help="print every action and its outcome")
    args = parser.parse_args()
    os.makedirs(args.data, exist_ok=True)

    def echo(line):
        print(line, flush=True)

    cert, key, pin = ensure_certificate(args.data, args.host)
    key_file = os.path.join(args.data, "app_key")
    if not os.path.exists(key_file):
        with open(key_file, "w", encoding="ascii") as f:
            f.write(secrets.token_hex(24))
    with open(key_file, encoding="ascii") as f:
        app_key = f.read().strip()

    state = State(os.path.join(args.data, "state.json"))
    server = Server(("127.0.0.1", args.port), Handler)
    server.state, server.actions, server.app_key = state, Actions(state, echo), app_key
    server.verbose, server.echo = args.verbose, echo
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    proxy = Server(("127.0.0.1", args.proxy_port or args.port + 1), ConnectProxy)
    proxy.host, proxy.port = args.host.lower(), args.port
    threading.Thread(target=proxy.serve_forever, daemon=True).start()

    echo(f"protocol server on https://{args.host}:{args.port}/api (127.0.0.1), data in {args.data}")
    echo(f"start each instance with: VEYRA_SYNC_HOST={args.host} VEYRA_SYNC_PORT={args.port} VEYRA_SYNC_PIN={pin} "
         f"VEYRA_APP_KEY={app_key} https_proxy=http://127.0.0.1:{proxy.server_address[1]} no_proxy=")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
