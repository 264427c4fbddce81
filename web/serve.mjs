// Serves a folder (by default the web build's site) on a local port:
//   node web/serve.mjs [FOLDER] [--port N] [--host ADDRESS]
// (FOLDER: build/web; --host 0.0.0.0 lets a phone on the same network in)
// Only GET and HEAD, only files inside the folder. Prints the address it
// listens on. Also used by the browser tests and the performance script.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/wav',
  '.ttf': 'font/ttf',
  '.png': 'image/png',
  '.data': 'application/octet-stream',
};

// Starts serving; resolves to the server and its base address.
export function serve(folder, { port = 0, host = '127.0.0.1' } = {}) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    let info;
    try {
      info = statSync(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = statSync(file);
      }
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'content-type': kTypes[extname(file)] || 'application/octet-stream',
      'content-length': info.size,
      'cache-control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const address = server.address();
      const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
      const local = shown === '0.0.0.0' ? 'localhost' : shown;
      done({ server, url: `http://${local}:${address.port}/` });
    });
  });
}

const kUsage = `usage: node web/serve.mjs [FOLDER] [--port N] [--host ADDRESS]
Serves FOLDER (default build/web, the web build's page) on port N (default 8080) of ADDRESS
(default 127.0.0.1; 0.0.0.0 lets a phone on the same network in), and prints the address.
  -h, --help  this text`;

function refuse(reason) {
  console.error(`serve: ${reason} (node web/serve.mjs --help shows the usage)`);
  process.exit(2);
}

function readArguments(args) {
  const options = { folder: 'build/web', port: 8080, host: '127.0.0.1' };
  let folders = 0;
  for (let i = 0; i < args.length; ++i) {
    const value = () => (i + 1 < args.length ? args[++i] : refuse(`${args[i]} needs a value`));
    if (args[i] === '-h' || args[i] === '--help') {
      console.log(kUsage);
      process.exit(0);
    } else if (args[i] === '--port') {
      options.port = Number(value());
      if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
        refuse(`--port takes a port from 0 to 65535, not ${args[i]}`);
      }
    } else if (args[i] === '--host') {
      options.host = value();
    } else if (args[i].length > 1 && args[i].startsWith('-')) {
      refuse(`unknown option ${args[i]}`);
    } else if (++folders > 1) {
      refuse(`one folder to serve, not ${args[i]} as well`);
    } else {
      options.folder = args[i];
    }
  }
  return options;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { folder, port, host } = readArguments(process.argv.slice(2));
  try {
    statSync(join(folder, 'index.html'));
  } catch {
    console.error(`serve: no ${join(folder, 'index.html')}: build the web preset first (cmake --build --preset web)`);
    process.exit(1);
  }
  const { url } = await serve(folder, { port, host });
  console.log(`serve: the game is at ${url} (Ctrl-C stops)`);
  if (host === '0.0.0.0') {
    // Every address a phone on the same network can reach.
    for (const entries of Object.values(networkInterfaces())) {
      for (const entry of entries) {
        if (entry.family === 'IPv4' && !entry.internal) console.log(`serve: on a phone: http://${entry.address}:${port}/`);
      }
    }
  }
}
