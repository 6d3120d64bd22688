// A loopback stand-in for an e-mail provider and for the site that shows its form: one port that
// speaks both https and plain http (the first byte of a connection tells a TLS handshake from a
// request line), so that a submission that changed its scheme still arrives and can be compared.
// Pages put on it are served; every other request is recorded in order, duplicates kept, with its
// fields, and answered with a small page.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { formPairs } from './modern.mjs';

/** A self-signed certificate for 127.0.0.1, made with openssl; throws with the reason when it cannot. */
export function selfSignedCertificate() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-tls-'));
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2',
      '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
      '-keyout', path.join(dir, 'key.pem'), '-out', path.join(dir, 'cert.pem')], { stdio: 'pipe' });
    return { key: fs.readFileSync(path.join(dir, 'key.pem')), cert: fs.readFileSync(path.join(dir, 'cert.pem')) };
  } catch (e) {
    throw new Error(`openssl could not make a certificate for the loopback https site: ${e.message}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/** The parameters of a Content-Type value: { essence, params }. */
function parseContentType(value) {
  const [essence, ...rest] = (value ?? '').split(';');
  const params = {};
  for (const p of rest) {
    const eq = p.indexOf('=');
    if (eq < 0) continue;
    params[p.slice(0, eq).trim().toLowerCase()] = p.slice(eq + 1).trim().replace(/^"(.*)"$/, '$1');
  }
  return { essence: essence.trim().toLowerCase(), params };
}

/** Browsers escape these three in a multipart field's name (HTML's multipart/form-data encoding). */
const unescapeMultipartName = (s) => s.replace(/%22/g, '"').replace(/%0D/g, '\r').replace(/%0A/g, '\n');

/** Name/value pairs of a multipart/form-data body, in order; throws on a body that is not well formed. */
export function multipartPairs(body, boundary) {
  const text = body.toString('utf8');
  const delimiter = `--${boundary}`;
  const parts = text.split(`\r\n${delimiter}`);
  if (!parts[0].startsWith(delimiter)) throw new Error(`multipart body does not start with its boundary: ${JSON.stringify(text.slice(0, 80))}`);
  parts[0] = parts[0].slice(delimiter.length);
  const last = parts.pop();
  if (!/^--(\r\n)?$/.test(last)) throw new Error(`multipart body does not end with its closing boundary: ${JSON.stringify(last)}`);
  return parts.map((part) => {
    const end = part.indexOf('\r\n\r\n');
    if (!part.startsWith('\r\n') || end < 0) throw new Error(`multipart part without headers: ${JSON.stringify(part)}`);
    const headers = part.slice(2, end);
    const m = /^content-disposition:\s*form-data;\s*name="([^"]*)"/im.exec(headers);
    if (!m) throw new Error(`multipart part without a form-data name: ${JSON.stringify(headers)}`);
    return [unescapeMultipartName(m[1]), part.slice(end + 4)];
  });
}

/**
 * What a request carries as form fields: for GET its query, else its body by its Content-Type
 * (urlencoded, multipart or text/plain). `type` is the Content-Type's essence, null for GET.
 */
export function submittedFields(request) {
  if (request.method === 'GET') return { type: null, fields: formPairs(request.search.replace(/^\?/, '')) };
  const { essence, params } = parseContentType(request.contentType);
  if (essence === 'application/x-www-form-urlencoded') return { type: essence, fields: formPairs(request.body.toString('latin1')) };
  if (essence === 'multipart/form-data') return { type: essence, fields: multipartPairs(request.body, params.boundary) };
  if (essence === 'text/plain') {
    const lines = request.body.toString('utf8').split('\r\n');
    if (lines.at(-1) === '') lines.pop();
    return { type: essence, fields: lines.map((l) => (l.includes('=') ? [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)] : [l, ''])) };
  }
  return { type: essence || null, fields: null };
}

const ANSWER = '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,">' +
  '<title>Subscribed</title></head><body><p>Subscribed</p></body></html>';

/**
 * Starts the site on 127.0.0.1 with `tls` ({ key, cert }). `put(path, body, headers)` serves a page
 * and returns its https address; `requests()` are the recorded ones ({ scheme, method, path, search,
 * contentType, body: Buffer, at }); `waitForRequests(n, ms)` waits until n are recorded.
 */
export async function startProviderSite(tls) {
  const pages = new Map();
  const requests = [];
  const waiters = new Set();
  const handler = (scheme) => (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const url = new URL(req.url, 'http://x');
      const page = req.method === 'GET' ? pages.get(url.pathname) : undefined;
      if (page) {
        res.writeHead(200, { 'Cache-Control': 'no-store', ...page.headers }).end(page.body);
        return;
      }
      if (url.pathname === '/favicon.ico') { // the browser's own, not a submission
        res.writeHead(404).end();
        return;
      }
      requests.push({
        scheme, method: req.method, path: url.pathname, search: url.search,
        contentType: req.headers['content-type'] ?? null, body: Buffer.concat(chunks), at: Date.now(),
      });
      for (const w of waiters) w();
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' }).end(ANSWER);
    });
  };
  const plain = http.createServer(handler('http'));
  const secure = https.createServer(tls, handler('https'));
  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => {});
    socket.once('readable', () => {
      const first = socket.read(1);
      if (!first) return;
      socket.unshift(first);
      (first[0] === 0x16 ? secure : plain).emit('connection', socket);
      socket.resume(); // the peek left the socket paused
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const host = `127.0.0.1:${server.address().port}`;
  return {
    host,
    put(pagePath, body, headers = {}) {
      pages.set(pagePath, { body, headers: { 'Content-Type': 'text/html; charset=utf-8', ...headers } });
      return `https://${host}${pagePath}`;
    },
    requests: () => requests.slice(),
    async waitForRequests(count, timeoutMs) {
      const deadline = Date.now() + timeoutMs;
      while (requests.length < count) {
        const left = deadline - Date.now();
        if (left <= 0) return false;
        await new Promise((resolve) => {
          const done = () => { clearTimeout(t); waiters.delete(done); resolve(); };
          const t = setTimeout(done, left);
          waiters.add(done);
        });
      }
      return true;
    },
    close() {
      for (const s of sockets) s.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
